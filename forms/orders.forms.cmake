# Daily piece-work orders: the day's list and the monthly summary.
list(APPEND forms датасдельно.xlsx)
