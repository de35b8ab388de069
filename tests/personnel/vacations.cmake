# Vacations: the entitlement and period rules, both reports with their sheets, the screens.
tevo_rules_test(tst_vacation_rules personnel/vacations/tst_vacation_rules.cpp personnel/vacations/vacation_data.h
    support/sheet_reader.cpp support/sheet_reader.h)
target_compile_definitions(tst_vacation_rules PRIVATE TEVO_FORMS_DIR="${TEVO_FORMS_DIR}")
add_dependencies(tst_vacation_rules tevo_forms)
tevo_test(tst_vacation_screens personnel/vacations/tst_vacation_screens.cpp personnel/vacations/vacation_data.h
    personnel/employees/card_script.h support/sheet_reader.cpp support/sheet_reader.h)
target_compile_definitions(tst_vacation_screens PRIVATE TEVO_FORMS_DIR="${TEVO_FORMS_DIR}"
    TEVO_PNG_DIR="${CMAKE_BINARY_DIR}/screens")
add_dependencies(tst_vacation_screens tevo_forms)
