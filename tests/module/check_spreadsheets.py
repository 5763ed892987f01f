#!/usr/bin/env python3
"""Reads a CSV and an XLSX file of the same rows with independent readers
(Python's csv module and openpyxl) and checks that they hold the same rows:
the same header, the XLSX cells typed (numbers, dates), the CSV fields with
a decimal comma, frozen header row. Prints the number of rows.

usage: check_spreadsheets.py CSV XLSX --numbers A,B --dates C
"""
import argparse
import csv
import datetime
import sys

import openpyxl


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("csv")
    p.add_argument("xlsx")
    p.add_argument("--numbers", default="")
    p.add_argument("--dates", default="")
    a = p.parse_args()
    numbers = set(filter(None, a.numbers.split(",")))
    dates = set(filter(None, a.dates.split(",")))

    with open(a.csv, encoding="utf-8-sig", newline="") as f:
        csv_rows = list(csv.reader(f, delimiter=";"))
    wb = openpyxl.load_workbook(a.xlsx)
    ws = wb.active
    if ws.freeze_panes != "A2":
        fail("header row not frozen: %r" % ws.freeze_panes)
    xlsx_rows = [list(r) for r in ws.iter_rows(values_only=True)]
    header = csv_rows[0]
    if list(xlsx_rows[0]) != header:
        fail("headers differ: %r / %r" % (header, xlsx_rows[0]))
    if not all(ws.cell(row=1, column=c + 1).font.b for c in range(len(header))):
        fail("header not bold")
    if len(csv_rows) != len(xlsx_rows):
        fail("row counts differ: %d / %d" % (len(csv_rows), len(xlsx_rows)))
    for i, (t_row, x_row) in enumerate(zip(csv_rows[1:], xlsx_rows[1:]), start=2):
        if len(t_row) != len(header):
            fail("row %d: %d fields" % (i, len(t_row)))
        for name, t, v in zip(header, t_row, x_row):
            where = "row %d, %s: csv %r, xlsx %r" % (i, name, t, v)
            if v is None:
                if t != "":
                    fail(where)
            elif name in dates:
                if not isinstance(v, datetime.datetime) or t != v.strftime("%d/%m/%Y"):
                    fail(where)
            elif name in numbers:
                if isinstance(v, bool) or not isinstance(v, (int, float)):
                    fail("not a number cell: " + where)
                if "." in t or abs(float(t.replace(",", ".")) - v) > 0.006:
                    fail(where)
            else:
                if not isinstance(v, str) or t not in (v, "'" + v):
                    fail(where)
                if t != v and v[:1] not in ("=", "+", "-", "@"):
                    fail(where)
    print(len(csv_rows) - 1)


main()
