# Payroll program exchange: the rules against folders the tests make, read back by another dBase reader.
tevo_rules_test(tst_payroll_exchange personnel/payroll/tst_payroll_exchange.cpp personnel/payroll/payroll_fixture.h
    support/sheet_reader.cpp support/sheet_reader.h)
tevo_test(tst_payroll_screens personnel/payroll/tst_payroll_screens.cpp personnel/payroll/payroll_fixture.h
    support/sheet_reader.cpp support/sheet_reader.h)
target_compile_definitions(tst_payroll_screens PRIVATE TEVO_FORMS_DIR="${TEVO_FORMS_DIR}")
add_dependencies(tst_payroll_screens tevo_forms)
tevo_test(tst_payroll_routes personnel/payroll/tst_payroll_routes.cpp)
