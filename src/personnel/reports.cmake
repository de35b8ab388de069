# Personnel reports: the rows of every member of the employee tab's "Отчеты" menu and their screen.
target_sources(tevo_rules PRIVATE
    personnel/reports/report_table.cpp personnel/reports/report_table.h
    personnel/reports/personnel_reports.cpp personnel/reports/personnel_reports.h
    personnel/reports/report_builders.h
    personnel/reports/staff_reports.cpp)
target_sources(tevo_screens PRIVATE
    personnel/reports/personnel_report_screen.cpp personnel/reports/personnel_report_screen.h
    personnel/reports/column_chooser.cpp personnel/reports/column_chooser.h)
target_sources(tevo_rules PRIVATE app/cli_personnel_reports.cpp app/cli_personnel_reports.h)
