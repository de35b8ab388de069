# Employees: card rules, sub-records, the card and the list page.
tevo_rules_test(tst_card_rules personnel/employees/tst_card_rules.cpp)
tevo_rules_test(tst_employee_records personnel/employees/tst_employee_records.cpp)
tevo_test(tst_employee_card personnel/employees/tst_employee_card.cpp personnel/employees/card_script.h
    personnel/employees/employee_fixture.h)
target_compile_definitions(tst_employee_card PRIVATE TEVO_PNG_DIR="${CMAKE_BINARY_DIR}/screens")
tevo_test(tst_employee_list_page personnel/employees/tst_employee_list_page.cpp personnel/employees/card_script.h
    personnel/employees/employee_fixture.h support/sheet_reader.cpp support/sheet_reader.h)
target_compile_definitions(tst_employee_list_page PRIVATE TEVO_PNG_DIR="${CMAKE_BINARY_DIR}/screens"
    TEVO_FORMS_DIR="${TEVO_FORMS_DIR}")
add_dependencies(tst_employee_list_page tevo_forms)
