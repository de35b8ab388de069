#pragma once

#include <QString>

class Db;

// The payroll program's codes the month's amounts are transferred under
// (config.kod1..kod6 for summa, summa2, procee, sdeln, boln, otpusk;
// config.vkod1..vkod4 for avans, gsm, tekvyp, nalog).
namespace payroll {

struct TransferCodes
{
    QString kod[6];
    QString vkod[4];
};

// The caption of code index (0..5 kod1..kod6, 6..9 vkod1..vkod4) on the screen.
QString transferCodeCaption(int index);

TransferCodes readTransferCodes(Db &db);
// Each code is a number, kept with two decimals; an empty field is 0.
// Returns why the codes cannot be saved (nothing written), or an empty text
// after writing and committing them.
QString saveTransferCodes(Db &db, const TransferCodes &codes);

} // namespace payroll
