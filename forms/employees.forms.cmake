# The employee list export.
list(APPEND forms сотрудники.xlsx)
