# The timesheet and the payroll statement.
list(APPEND forms табель.xlsx ведомость.xlsx)
