# Timesheet: the month's grid, its card, the control and the sheet.
target_sources(tevo_rules PRIVATE
    personnel/timesheet/period.cpp personnel/timesheet/period.h
    personnel/timesheet/timesheet_days.cpp personnel/timesheet/timesheet_days.h
    personnel/timesheet/timesheet_rows.cpp personnel/timesheet/timesheet_rows.h
    personnel/timesheet/timesheet_control.cpp personnel/timesheet/timesheet_control.h
    personnel/timesheet/timesheet_sheet.cpp personnel/timesheet/timesheet_sheet.h)
target_sources(tevo_screens PRIVATE
    personnel/timesheet/timesheet_page.cpp personnel/timesheet/timesheet_page.h
    personnel/timesheet/row_adding.cpp personnel/timesheet/row_adding.h
    personnel/timesheet/timesheet_card.cpp personnel/timesheet/timesheet_card.h
    personnel/timesheet/timesheet_check_screen.cpp personnel/timesheet/timesheet_check_screen.h
    personnel/timesheet/contract_list_dialog.cpp personnel/timesheet/contract_list_dialog.h)
