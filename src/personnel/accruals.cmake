# Accruals: the money side of the timesheet rows and the payroll statements.
target_sources(tevo_rules PRIVATE
    personnel/accruals/accruals.cpp personnel/accruals/accruals.h
    personnel/accruals/payroll_statement.cpp personnel/accruals/payroll_statement.h)
target_sources(tevo_screens PRIVATE
    personnel/accruals/accruals_page.cpp personnel/accruals/accruals_page.h
    personnel/accruals/accrual_card.cpp personnel/accruals/accrual_card.h)
