list(APPEND forms дети.xlsx патент.xlsx медкнижки.xlsx патент2.xlsx текучка.xlsx история.xlsx приказы.xlsx
    export.xlsx)
