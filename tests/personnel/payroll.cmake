# Payroll program exchange: the rules against folders the tests make, read back by another dBase reader.
tevo_rules_test(tst_payroll_exchange personnel/payroll/tst_payroll_exchange.cpp personnel/payroll/payroll_fixture.h
    support/sheet_reader.cpp support/sheet_reader.h)
