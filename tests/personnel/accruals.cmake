# Accruals: rules and screens.
tevo_rules_test(tst_accrual_rules personnel/accruals/tst_accrual_rules.cpp
    personnel/timesheet/staff_fixture.h support/sheet_reader.cpp support/sheet_reader.h)
target_compile_definitions(tst_accrual_rules PRIVATE TEVO_FORMS_DIR="${TEVO_FORMS_DIR}")
add_dependencies(tst_accrual_rules tevo_forms)
tevo_test(tst_accruals_page personnel/accruals/tst_accruals_page.cpp
    personnel/timesheet/staff_fixture.h support/sheet_reader.cpp support/sheet_reader.h)
target_compile_definitions(tst_accruals_page PRIVATE TEVO_FORMS_DIR="${TEVO_FORMS_DIR}"
    TEVO_SCREENSHOTS_DIR="${CMAKE_BINARY_DIR}/screenshots")
add_dependencies(tst_accruals_page tevo_forms)
