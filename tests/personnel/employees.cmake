# Employees: card rules, sub-records, the card and the list page.
tevo_rules_test(tst_card_rules personnel/employees/tst_card_rules.cpp)
tevo_rules_test(tst_employee_records personnel/employees/tst_employee_records.cpp)
