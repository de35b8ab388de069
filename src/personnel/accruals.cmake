# Accruals: the money side of the timesheet rows and the payroll statements.
target_sources(tevo_rules PRIVATE
    personnel/accruals/accruals.cpp personnel/accruals/accruals.h
    personnel/accruals/payroll_statement.cpp personnel/accruals/payroll_statement.h)
