"""What every template shares: borders, fills and a workbook whose
properties do not change from one build to the next."""

import datetime

from openpyxl import Workbook
from openpyxl.styles import Border, PatternFill, Side

THIN = Side(style="thin", color="FF000000")
BOX = Border(left=THIN, right=THIN, top=THIN, bottom=THIN)
HEADING_FILL = PatternFill("solid", fgColor="FFE3F2F2")
FIXED_TIME = datetime.datetime(2024, 1, 1)


def new_book():
    book = Workbook()
    book.properties.creator = "TEVO"
    book.properties.created = FIXED_TIME
    book.properties.modified = FIXED_TIME
    return book
