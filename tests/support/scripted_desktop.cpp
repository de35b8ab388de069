/*
 * Records every message a screen shows and answers questions and file dialogs from queues the test
 * filled beforehand, so code written against Desktop runs without windows. ask and the three file
 * dialogs take their answers in queue order and fail the test through QTest::qFail when their
 * queue is empty; the destructor fails it when answers remain. Programs started, documents opened
 * and the last picture copied are kept for the test to inspect, and each of those calls reports
 * success.
 */
#include "scripted_desktop.h"

#include <QTest>

namespace {

// Several lines become one text, e.g. {"a", "b"} is recorded as "a\nb", the form texts() and
// lastText() give back.
QString joined(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

} // namespace

ScriptedDesktop::~ScriptedDesktop()
{
    if (!m_answers.isEmpty() || !m_files.isEmpty())
        QTest::qFail(qPrintable(QStringLiteral("%1 queued answers and %2 file answers were never asked for")
                                    .arg(m_answers.size())
                                    .arg(m_files.size())),
                     __FILE__, __LINE__);
}

QStringList ScriptedDesktop::texts() const
{
    QStringList result;
    for (const Message &m : m_messages)
        result << m.text;
    return result;
}

void ScriptedDesktop::info(const QStringList &lines)
{
    m_messages.append({Kind::Info, joined(lines)});
}

void ScriptedDesktop::warn(const QStringList &lines)
{
    m_messages.append({Kind::Warning, joined(lines)});
}

void ScriptedDesktop::error(const QStringList &lines)
{
    m_messages.append({Kind::Error, joined(lines)});
}

// ask appends the question before it looks at the queue, so the last message is this question even
// when no answer was queued.
bool ScriptedDesktop::askDestructive(const QStringList &lines)
{
    const bool yes = ask(lines);
    m_messages.last().defaultNo = true;
    return yes;
}

// Recording comes first, so an unexpected question still shows in messages(); the warning flag
// makes no difference here.
bool ScriptedDesktop::ask(const QStringList &lines, bool)
{
    m_messages.append({Kind::Question, joined(lines)});
    if (m_answers.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected question: ") + joined(lines)), __FILE__, __LINE__);
        return false;
    }
    return m_answers.dequeue();
}

// Open, save and folder dialogs share this one queue, so their answers must be queued in the order
// the dialogs come up.
QString ScriptedDesktop::nextFile(const QString &caption)
{
    if (m_files.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected file dialog: ") + caption), __FILE__, __LINE__);
        return {};
    }
    return m_files.dequeue();
}

QString ScriptedDesktop::openFile(const QString &caption, const QString &, const QString &)
{
    return nextFile(caption);
}

QString ScriptedDesktop::saveFile(const QString &caption, const QString &, const QString &)
{
    return nextFile(caption);
}

QString ScriptedDesktop::chooseFolder(const QString &caption, const QString &)
{
    return nextFile(caption);
}

// Kept as one line with the arguments joined by spaces; waiting and elevation are ignored and the
// start always succeeds.
bool ScriptedDesktop::startProgram(const QString &program, const QStringList &arguments, bool, bool)
{
    m_started << (arguments.isEmpty() ? program
                                      : program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
    return true;
}

bool ScriptedDesktop::openDocument(const QString &path)
{
    m_opened << path;
    return true;
}

void ScriptedDesktop::copyPicture(const QImage &picture)
{
    m_clipboard = picture;
}
