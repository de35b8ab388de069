# Vacations: the entitlement rules, the vacation screen of the employee card and the two vacation reports.
target_sources(tevo_rules PRIVATE
    personnel/vacations/vacation_rules.cpp personnel/vacations/vacation_rules.h
    personnel/vacations/vacation_reports.cpp personnel/vacations/vacation_reports.h
)
target_sources(tevo_screens PRIVATE
    personnel/vacations/period_dialog.cpp personnel/vacations/period_dialog.h
    personnel/vacations/vacation_screen.cpp personnel/vacations/vacation_screen.h
    personnel/vacations/vacation_report_screen.cpp personnel/vacations/vacation_report_screen.h
)
target_sources(tevo_rules PRIVATE app/cli_vacations.cpp app/cli_vacations.h)
