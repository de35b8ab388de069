list(APPEND forms отпуск.xlsx отпуск2.xlsx)
