# Employees: the card with its sub-records and the employee list page.
target_sources(tevo_rules PRIVATE
    personnel/employees/card_rules.cpp personnel/employees/card_rules.h
    personnel/employees/employee_list.cpp personnel/employees/employee_list.h
    personnel/employees/employee_records.cpp personnel/employees/employee_records.h
)
target_sources(tevo_screens PRIVATE
    personnel/employees/card_fields.cpp personnel/employees/card_fields.h
    personnel/employees/child_dialog.cpp personnel/employees/child_dialog.h
    personnel/employees/contract_card.cpp personnel/employees/contract_card.h
    personnel/employees/country_list.cpp personnel/employees/country_list.h
    personnel/employees/employee_card.cpp personnel/employees/employee_card.h
    personnel/employees/employee_filter_dialog.cpp personnel/employees/employee_filter_dialog.h
    personnel/employees/employee_list_page.cpp personnel/employees/employee_list_page.h
    personnel/employees/medical_dialog.cpp personnel/employees/medical_dialog.h
    personnel/employees/passport_dialog.cpp personnel/employees/passport_dialog.h
    personnel/employees/patent_dialog.cpp personnel/employees/patent_dialog.h
    personnel/employees/patent_payment_dialog.cpp personnel/employees/patent_payment_dialog.h
    personnel/employees/tariff_history.cpp personnel/employees/tariff_history.h
)
