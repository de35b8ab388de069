# Timesheet: rules and screens.
tevo_rules_test(tst_timesheet_rules personnel/timesheet/tst_timesheet_rules.cpp
    personnel/timesheet/staff_fixture.h support/sheet_reader.cpp support/sheet_reader.h)
target_compile_definitions(tst_timesheet_rules PRIVATE TEVO_FORMS_DIR="${TEVO_FORMS_DIR}")
add_dependencies(tst_timesheet_rules tevo_forms)
tevo_test(tst_timesheet_page personnel/timesheet/tst_timesheet_page.cpp
    personnel/timesheet/staff_fixture.h support/sheet_reader.cpp support/sheet_reader.h)
target_compile_definitions(tst_timesheet_page PRIVATE TEVO_FORMS_DIR="${TEVO_FORMS_DIR}"
    TEVO_SCREENSHOTS_DIR="${CMAKE_BINARY_DIR}/screenshots")
add_dependencies(tst_timesheet_page tevo_forms)
tevo_test(tst_timesheet_main_window personnel/timesheet/tst_timesheet_main_window.cpp
    personnel/timesheet/staff_fixture.h)
target_compile_definitions(tst_timesheet_main_window PRIVATE TEVO_FORMS_DIR="${TEVO_FORMS_DIR}"
    TEVO_SCREENSHOTS_DIR="${CMAKE_BINARY_DIR}/screenshots")
