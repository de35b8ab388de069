list(APPEND forms собеседование.xlsx)
