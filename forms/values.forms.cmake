list(APPEND forms обходной.xlsx)
