#!/usr/bin/python3
"""Draws the traceability report of the benchmark with ReportLab's canvas,
from the rows the benchmark wrote, for comparison: the same pages, bands,
texts, lines, rectangles, logo and bookmarks, with Liberation Sans embedded.

Usage: reportlab_report.py ROWS.tsv LOGO.png OUT.pdf REGULAR.ttf BOLD.ttf
Prints "seconds: S" (drawing and saving only) and "pages: N".
"""
import sys
import time

from reportlab.lib.utils import ImageReader
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

MM = 72.0 / 25.4
PAGE_W, PAGE_H = 297 * MM, 210 * MM
ASCENT = 1854.0 / 2048.0


def money(v):
    s = "{:,.2f}".format(v)
    return s.replace(",", "#").replace(".", ",").replace("#", ".")


def main():
    rows_path, logo_path, out_path, regular, bold = sys.argv[1:6]
    rows = []
    with open(rows_path, encoding="utf-8") as f:
        for line in f:
            p = line.rstrip("\n").split("\t")
            rows.append((int(p[0]), p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], float(p[10]),
                         float(p[11]), int(p[12])))
    header = open(rows_path + ".header", encoding="utf-8").read().rstrip("\n").split("\t")
    start = time.perf_counter()
    pdfmetrics.registerFont(TTFont("LS", regular))
    pdfmetrics.registerFont(TTFont("LSB", bold))
    logo = ImageReader(logo_path)
    c = canvas.Canvas(out_path, pagesize=(PAGE_W, PAGE_H), pageCompression=1)
    c.setTitle("Report")
    emission = header[3]
    state = {"page": 0, "section_page": 0, "bookmark": 0}

    def text(band_top, left, top, width, size, boldface, s, align="l", origin=6.35):
        c.setFont("LSB" if boldface else "LS", size)
        y = PAGE_H - (band_top + top) * MM - ASCENT * size
        x = (origin + left) * MM
        if align == "l":
            c.drawString(x, y, s)
        elif align == "r":
            c.drawRightString(x + width * MM, y, s)
        else:
            c.drawCentredString(x + width * MM / 2, y, s)

    def hline(band_top, left, top, width, origin=6.35):
        c.setLineWidth(0.75)
        y = PAGE_H - (band_top + top) * MM - 0.375
        c.line((origin + left) * MM, y, (origin + left + width) * MM, y)

    def page_header(row):
        t = 6.35
        c.drawImage(logo, 6.35 * MM, PAGE_H - (t + 1.058 + 18.785) * MM, 48.154 * MM, 18.785 * MM,
                    preserveAspectRatio=True, anchor="c")
        text(t, 212.196, 14.023, 70.908, 14, True, "Rastreabilidade da Desossa", "r")
        hline(t, 0, 23.548, 283.634)
        text(t, 4.763, 24.871, 25.135, 9, True, "Linha Produção:", "r")
        text(t, 30.956, 24.606, 90.223, 9, True, header[0])
        text(t, 3.175, 29.633, 26.723, 9, True, "Ordem Produção:", "r")
        text(t, 30.956, 29.369, 34.131, 9, True, header[1])
        text(t, 2.381, 34.396, 27.517, 9, True, "Data de Produção:", "r")
        text(t, 30.956, 34.131, 90.223, 9, True, header[2])
        hline(t, 0, 39.688, 284.692)
        return t + 40.746

    def page_footer(number):
        t = 210 - 6.35 - 3.704
        hline(t, 0, 0, 284.3)
        text(t, 1.852, 0.445, 39.201, 8, False, "Kalmo - Sistemas Corporativos")
        text(t, 56.356, 0.445, 10.541, 8, False, "Usuário:", "r")
        text(t, 67.733, 0.529, 46.038, 8, False, "OPERADOR")
        text(t, 224.896, 0, 10.848, 8, False, "Emissão")
        text(t, 237.332, 0, 29.369, 8, False, emission)
        text(t, 270.669, 0, 8.731, 8, False, "Pagina")
        text(t, 280.459, 0, 1.852, 8, False, str(number), "r")

    def group_header(y, row, outline):
        if outline:
            key = "g%d" % state["bookmark"]
            state["bookmark"] += 1
            c.bookmarkPage(key, fit="XYZ", top=PAGE_H - y * MM)
            c.addOutlineEntry(str(row[0]), key, level=0)
        c.setFillColorRGB(215 / 255.0, 215 / 255.0, 215 / 255.0)
        c.setLineWidth(0.75)
        c.rect(6.35 * MM, PAGE_H - (y + 6.879) * MM, 284.163 * MM, 6.879 * MM, stroke=1, fill=1)
        c.setFillColorRGB(0, 0, 0)
        text(y, 14.531, 1.323, 12.192, 9, True, "Produto", "r")
        text(y, 27.517, 1.323, 7.673, 9, True, str(row[0]), "r")
        text(y, 35.983, 1.323, 1.058, 9, False, "-")
        text(y, 37.571, 1.323, 90.752, 9, True, row[1])
        hline(y, 0, 7.673, 284.692)
        for left, caption, width in ((0.794, "Pecuarista", 16.14), (75.142, "Propriedade", 18.785),
                                     (126.736, "Municipio", 14.552), (161.396, "UF", 3.704),
                                     (173.567, "Data Abate", 14.605), (191.03, "Seq.Abate", 15.346),
                                     (209.286, "Carcaça", 10.964), (232.834, "SISBOV", 10.753),
                                     (256.646, "P.H.", 5.546), (271.198, "Peso", 6.879)):
            text(y, left, 8.202, width, 8, True, caption, "r")
        return y + 11.906

    def detail(y, row):
        text(y, 0.795, 0.264, 70.908, 8, False, row[2])
        text(y, 75.142, 0.265, 49.477, 8, False, row[3])
        text(y, 126.736, 0.265, 32.015, 8, False, row[4])
        text(y, 160.602, 0.265, 4.498, 8, False, row[5])
        text(y, 169.334, 0.265, 19.05, 8, False, row[6], "r")
        text(y, 194.205, 0.265, 10.054, 8, False, row[7], "c")
        text(y, 212.461, 0.265, 4.233, 8, False, row[8], "r")
        text(y, 223.044, 0.265, 29.104, 8, False, row[9], "r")
        text(y, 255.059, 0.265, 7.144, 8, False, money(row[10]), "r")
        text(y, 264.055, 0.265, 14.023, 8, False, money(row[11]), "r")
        text(y, 278.607, 0.265, 3.44, 8, False, "Kg", "r")
        return y + 4.763

    def group_footer(y, total):
        c.setLineWidth(0.75)
        yy = PAGE_H - (y + 0.794) * MM - 0.375
        c.line((6.35 + 206.64) * MM, yy, (6.35 + 206.64 + 77.258) * MM, yy)
        text(y, 278.607, 1.058, 4.233, 9, True, "Kg", "r")
        text(y, 207.169, 1.588, 21.696, 9, True, "Total Produto:", "r")
        text(y, 260.88, 1.588, 17.198, 9, True, money(total), "r")
        return y + 15.61

    def boxes_of(order):
        n = 1 + (order * 7) % 9
        return [("%d" % (order * 100 + i), "Câmara %02d" % (1 + (order + i) % 12),
                 "Rua %c-%02d-%d" % (chr(65 + i % 6), (order + i) % 40, 1 + i % 4), "%d" % (50000 + order * 10 + i))
                for i in range(1, n + 1)]

    def section(order):
        boxes = boxes_of(order)
        number = 0

        def open_page():
            nonlocal number
            number += 1
            return 1.27

        def close_page(num):
            t = 210 - 1.27 - 6.085
            hline(t, 0, 0, 284.3)
            text(t, 227.013, 1.058, 10.848, 8, False, "Emissão")
            text(t, 239.448, 1.058, 29.369, 8, False, emission)
            text(t, 272.786, 1.058, 8.731, 8, False, "Pagina")
            text(t, 282.576, 1.058, 1.852, 8, False, str(num), "r")
            text(t, 3.969, 1.504, 39.201, 8, False, "Kalmo - Sistemas Corporativos")
            text(t, 58.473, 1.504, 10.541, 8, False, "Usuário:", "r")
            text(t, 69.85, 1.588, 46.038, 8, False, "OPERADOR")
            c.showPage()

        bottom = 210 - 1.27 - 6.085
        y = open_page()
        text(y, 196.057, 1.058, 59.531, 14, True, "Rastreabilidade Camara", "r")
        for left, caption, width in ((1.852, "Caixa", 7.408), (29.104, "Camara", 10.319),
                                     (58.473, "Endereço", 14.288), (87.577, "Pallet", 8.202),
                                     (147.109, "Caixa", 7.938), (175.419, "Camara", 11.377),
                                     (204.788, "Endereço", 14.023), (233.892, "Pallet", 8.202)):
            text(y, left, 12.7, width, 8, True, caption, "r")
        y += 16.404
        for i, box in enumerate(boxes):
            col = i % 2
            if col == 0:
                if y + 5.292 > bottom:
                    close_page(number)
                    y = open_page()
                line_top = y
                y += 5.292
            origin = 6.35 if col == 0 else 148.499
            c.setFillColorRGB(1, 1, 1)
            c.rect(origin * MM, PAGE_H - (line_top + 5.292) * MM, 114.565 * MM, 5.292 * MM, stroke=1, fill=1)
            c.setFillColorRGB(0, 0, 0)
            for left, value in ((1.852, box[0]), (29.104, box[1]), (58.473, box[2]), (87.577, box[3])):
                text(line_top, left, 1.058, 25.929, 8, False, value, origin=origin)
        if y + 43.127 > bottom:
            close_page(number)
            y = open_page()
        close_page(number)

    body_top = 6.35 + 40.746
    body_bottom = 210 - 6.35 - 3.704
    capacity = body_bottom - body_top
    i = 0
    n = len(rows)
    y = None
    open_group = None

    def new_page(row):
        state["page"] += 1
        return page_header(row)

    def end_page():
        page_footer(state["page"])
        c.showPage()

    while i < n:
        row = rows[i]
        j = i
        while j < n and rows[j][0] == row[0]:
            j += 1
        size = j - i
        whole = 11.906 + size * 4.763 + 15.61
        if y is None:
            y = new_page(row)
        elif (whole <= capacity and y + whole > body_bottom) or y + 11.906 + 4.763 > body_bottom:
            end_page()
            y = new_page(row)
        y = group_header(y, row, True)
        total = 0.0
        for k in range(i, j):
            if y + 4.763 > body_bottom:
                end_page()
                y = new_page(rows[k])
                y = group_header(y, row, False)
            total += rows[k][11]
            y = detail(y, rows[k])
        if y + 15.61 > body_bottom:
            end_page()
            y = new_page(row)
            y = group_header(y, row, False)
        y = group_footer(y, total)
        end_page()
        section(rows[j - 1][12])
        y = None
        i = j
    c.save()
    seconds = time.perf_counter() - start
    print("seconds: %.3f" % seconds)
    print("pages: %d" % (c.getPageNumber() - 1))


if __name__ == "__main__":
    main()
