# The reconciliation of the employee cards with the payroll program.
list(APPEND forms export.xlsx)
