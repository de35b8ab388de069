# Employees: the card with its sub-records and the employee list page.
target_sources(tevo_rules PRIVATE
    personnel/employees/card_rules.cpp personnel/employees/card_rules.h
    personnel/employees/employee_list.cpp personnel/employees/employee_list.h
    personnel/employees/employee_records.cpp personnel/employees/employee_records.h
)
