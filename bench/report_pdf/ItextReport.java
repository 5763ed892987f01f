// Draws the traceability report of the benchmark with iText 5's direct
// content, from the rows the benchmark wrote, for comparison: the same
// pages, bands, texts, lines, rectangles, logo and bookmarks as
// reportlab_report.py, with Liberation Sans embedded as Unicode subsets and
// full compression. Runs once to warm the JVM up, then again timed, both of
// the same size.
//
// Usage: java -cp itext5.jar:DIR ItextReport ROWS.tsv LOGO.png OUT.pdf REGULAR.ttf BOLD.ttf
// Prints "seconds: S" (the timed run: fonts, drawing and saving) and "pages: N".
import com.itextpdf.text.Document;
import com.itextpdf.text.Element;
import com.itextpdf.text.Image;
import com.itextpdf.text.Rectangle;
import com.itextpdf.text.pdf.BaseFont;
import com.itextpdf.text.pdf.PdfContentByte;
import com.itextpdf.text.pdf.PdfDestination;
import com.itextpdf.text.pdf.PdfOutline;
import com.itextpdf.text.pdf.PdfWriter;
import java.io.BufferedOutputStream;
import java.io.FileOutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.text.DecimalFormat;
import java.text.DecimalFormatSymbols;
import java.util.ArrayList;
import java.util.List;

public class ItextReport {
  static final float MM = 72f / 25.4f;
  static final float PAGE_W = 297 * MM, PAGE_H = 210 * MM;
  static final float ASCENT = 1854f / 2048f;

  static final class Row {
    int product;
    String description, producer, farm, town, uf, date, sequence, side, number;
    double ph, weight;
    int order;
  }

  final List<Row> rows;
  final String[] header;
  final String logoPath, regularPath, boldPath;
  final DecimalFormat money;

  PdfWriter writer;
  Document document;
  PdfContentByte cb;
  BaseFont regular, bold;
  Image logo;
  boolean inText;
  int pages, bookmark;

  ItextReport(List<Row> rows, String[] header, String logo, String regular, String bold) {
    this.rows = rows;
    this.header = header;
    this.logoPath = logo;
    this.regularPath = regular;
    this.boldPath = bold;
    DecimalFormatSymbols s = new DecimalFormatSymbols();
    s.setDecimalSeparator(',');
    s.setGroupingSeparator('.');
    money = new DecimalFormat("#,##0.00", s);
  }

  void endText() {
    if (inText) cb.endText();
    inText = false;
  }

  void text(float bandTop, float left, float top, float width, float size, boolean boldface, String s, int align,
            float origin) {
    if (!inText) {
      cb.beginText();
      inText = true;
    }
    cb.setFontAndSize(boldface ? bold : regular, size);
    float y = PAGE_H - (bandTop + top) * MM - ASCENT * size;
    float x = (origin + left) * MM;
    if (align == Element.ALIGN_RIGHT) x += width * MM;
    else if (align == Element.ALIGN_CENTER) x += width * MM / 2;
    cb.showTextAligned(align, s, x, y, 0);
  }

  void text(float bandTop, float left, float top, float width, float size, boolean boldface, String s, int align) {
    text(bandTop, left, top, width, size, boldface, s, align, 6.35f);
  }

  void text(float bandTop, float left, float top, float width, float size, boolean boldface, String s) {
    text(bandTop, left, top, width, size, boldface, s, Element.ALIGN_LEFT, 6.35f);
  }

  void hline(float bandTop, float left, float top, float width) {
    endText();
    cb.setLineWidth(0.75f);
    float y = PAGE_H - (bandTop + top) * MM - 0.375f;
    cb.moveTo((6.35f + left) * MM, y);
    cb.lineTo((6.35f + left + width) * MM, y);
    cb.stroke();
  }

  void rect(float x, float y, float w, float h, int grey) {
    endText();
    cb.setLineWidth(0.75f);
    cb.setRGBColorFill(grey, grey, grey);
    cb.rectangle(x, y, w, h);
    cb.fillStroke();
    cb.setRGBColorFill(0, 0, 0);
  }

  void showPage() {
    endText();
    document.newPage();
    pages++;
  }

  float pageHeader() throws Exception {
    float t = 6.35f;
    endText();
    // Stretched into its box with its aspect ratio kept, centred.
    float boxW = 48.154f * MM, boxH = 18.785f * MM;
    float scale = Math.min(boxW / logo.getWidth(), boxH / logo.getHeight());
    float w = logo.getWidth() * scale, h = logo.getHeight() * scale;
    float x = 6.35f * MM + (boxW - w) / 2, y = PAGE_H - (t + 1.058f + 18.785f) * MM + (boxH - h) / 2;
    cb.addImage(logo, w, 0, 0, h, x, y);
    text(t, 212.196f, 14.023f, 70.908f, 14, true, "Rastreabilidade da Desossa", Element.ALIGN_RIGHT);
    hline(t, 0, 23.548f, 283.634f);
    text(t, 4.763f, 24.871f, 25.135f, 9, true, "Linha Produção:", Element.ALIGN_RIGHT);
    text(t, 30.956f, 24.606f, 90.223f, 9, true, header[0]);
    text(t, 3.175f, 29.633f, 26.723f, 9, true, "Ordem Produção:", Element.ALIGN_RIGHT);
    text(t, 30.956f, 29.369f, 34.131f, 9, true, header[1]);
    text(t, 2.381f, 34.396f, 27.517f, 9, true, "Data de Produção:", Element.ALIGN_RIGHT);
    text(t, 30.956f, 34.131f, 90.223f, 9, true, header[2]);
    hline(t, 0, 39.688f, 284.692f);
    return t + 40.746f;
  }

  void pageFooter(int number) {
    float t = 210 - 6.35f - 3.704f;
    hline(t, 0, 0, 284.3f);
    text(t, 1.852f, 0.445f, 39.201f, 8, false, "Kalmo - Sistemas Corporativos");
    text(t, 56.356f, 0.445f, 10.541f, 8, false, "Usuário:", Element.ALIGN_RIGHT);
    text(t, 67.733f, 0.529f, 46.038f, 8, false, "OPERADOR");
    text(t, 224.896f, 0, 10.848f, 8, false, "Emissão");
    text(t, 237.332f, 0, 29.369f, 8, false, header[3]);
    text(t, 270.669f, 0, 8.731f, 8, false, "Pagina");
    text(t, 280.459f, 0, 1.852f, 8, false, Integer.toString(number), Element.ALIGN_RIGHT);
  }

  static final Object[][] CAPTIONS = {
      {0.794f, "Pecuarista", 16.14f}, {75.142f, "Propriedade", 18.785f}, {126.736f, "Municipio", 14.552f},
      {161.396f, "UF", 3.704f}, {173.567f, "Data Abate", 14.605f}, {191.03f, "Seq.Abate", 15.346f},
      {209.286f, "Carcaça", 10.964f}, {232.834f, "SISBOV", 10.753f}, {256.646f, "P.H.", 5.546f},
      {271.198f, "Peso", 6.879f}};

  float groupHeader(float y, Row row, boolean outline) {
    endText();
    if (outline) {
      new PdfOutline(cb.getRootOutline(), new PdfDestination(PdfDestination.XYZ, 0, PAGE_H - y * MM, 0),
                     Integer.toString(row.product));
      bookmark++;
    }
    rect(6.35f * MM, PAGE_H - (y + 6.879f) * MM, 284.163f * MM, 6.879f * MM, 215);
    text(y, 14.531f, 1.323f, 12.192f, 9, true, "Produto", Element.ALIGN_RIGHT);
    text(y, 27.517f, 1.323f, 7.673f, 9, true, Integer.toString(row.product), Element.ALIGN_RIGHT);
    text(y, 35.983f, 1.323f, 1.058f, 9, false, "-");
    text(y, 37.571f, 1.323f, 90.752f, 9, true, row.description);
    hline(y, 0, 7.673f, 284.692f);
    for (Object[] c : CAPTIONS)
      text(y, (Float) c[0], 8.202f, (Float) c[2], 8, true, (String) c[1], Element.ALIGN_RIGHT);
    return y + 11.906f;
  }

  float detail(float y, Row row) {
    text(y, 0.795f, 0.264f, 70.908f, 8, false, row.producer);
    text(y, 75.142f, 0.265f, 49.477f, 8, false, row.farm);
    text(y, 126.736f, 0.265f, 32.015f, 8, false, row.town);
    text(y, 160.602f, 0.265f, 4.498f, 8, false, row.uf);
    text(y, 169.334f, 0.265f, 19.05f, 8, false, row.date, Element.ALIGN_RIGHT);
    text(y, 194.205f, 0.265f, 10.054f, 8, false, row.sequence, Element.ALIGN_CENTER);
    text(y, 212.461f, 0.265f, 4.233f, 8, false, row.side, Element.ALIGN_RIGHT);
    text(y, 223.044f, 0.265f, 29.104f, 8, false, row.number, Element.ALIGN_RIGHT);
    text(y, 255.059f, 0.265f, 7.144f, 8, false, money.format(row.ph), Element.ALIGN_RIGHT);
    text(y, 264.055f, 0.265f, 14.023f, 8, false, money.format(row.weight), Element.ALIGN_RIGHT);
    text(y, 278.607f, 0.265f, 3.44f, 8, false, "Kg", Element.ALIGN_RIGHT);
    return y + 4.763f;
  }

  float groupFooter(float y, double total) {
    endText();
    cb.setLineWidth(0.75f);
    float yy = PAGE_H - (y + 0.794f) * MM - 0.375f;
    cb.moveTo((6.35f + 206.64f) * MM, yy);
    cb.lineTo((6.35f + 206.64f + 77.258f) * MM, yy);
    cb.stroke();
    text(y, 278.607f, 1.058f, 4.233f, 9, true, "Kg", Element.ALIGN_RIGHT);
    text(y, 207.169f, 1.588f, 21.696f, 9, true, "Total Produto:", Element.ALIGN_RIGHT);
    text(y, 260.88f, 1.588f, 17.198f, 9, true, money.format(total), Element.ALIGN_RIGHT);
    return y + 15.61f;
  }

  static String[][] boxesOf(int order) {
    int n = 1 + (order * 7) % 9;
    String[][] boxes = new String[n][];
    for (int i = 1; i <= n; ++i)
      boxes[i - 1] = new String[] {Integer.toString(order * 100 + i), String.format("Câmara %02d", 1 + (order + i) % 12),
                                   String.format("Rua %c-%02d-%d", (char) (65 + i % 6), (order + i) % 40, 1 + i % 4),
                                   Integer.toString(50000 + order * 10 + i)};
    return boxes;
  }

  static final Object[][] BOX_CAPTIONS = {
      {1.852f, "Caixa", 7.408f}, {29.104f, "Camara", 10.319f}, {58.473f, "Endereço", 14.288f},
      {87.577f, "Pallet", 8.202f}, {147.109f, "Caixa", 7.938f}, {175.419f, "Camara", 11.377f},
      {204.788f, "Endereço", 14.023f}, {233.892f, "Pallet", 8.202f}};

  void closeSectionPage(int number) {
    float t = 210 - 1.27f - 6.085f;
    hline(t, 0, 0, 284.3f);
    text(t, 227.013f, 1.058f, 10.848f, 8, false, "Emissão");
    text(t, 239.448f, 1.058f, 29.369f, 8, false, header[3]);
    text(t, 272.786f, 1.058f, 8.731f, 8, false, "Pagina");
    text(t, 282.576f, 1.058f, 1.852f, 8, false, Integer.toString(number), Element.ALIGN_RIGHT);
    text(t, 3.969f, 1.504f, 39.201f, 8, false, "Kalmo - Sistemas Corporativos");
    text(t, 58.473f, 1.504f, 10.541f, 8, false, "Usuário:", Element.ALIGN_RIGHT);
    text(t, 69.85f, 1.588f, 46.038f, 8, false, "OPERADOR");
    showPage();
  }

  void section(int order) {
    String[][] boxes = boxesOf(order);
    int number = 1;
    float bottom = 210 - 1.27f - 6.085f;
    float y = 1.27f;
    text(y, 196.057f, 1.058f, 59.531f, 14, true, "Rastreabilidade Camara", Element.ALIGN_RIGHT);
    for (Object[] c : BOX_CAPTIONS)
      text(y, (Float) c[0], 12.7f, (Float) c[2], 8, true, (String) c[1], Element.ALIGN_RIGHT);
    y += 16.404f;
    float lineTop = y;
    for (int i = 0; i < boxes.length; ++i) {
      int col = i % 2;
      if (col == 0) {
        if (y + 5.292f > bottom) {
          closeSectionPage(number);
          number++;
          y = 1.27f;
        }
        lineTop = y;
        y += 5.292f;
      }
      float origin = col == 0 ? 6.35f : 148.499f;
      endText();
      cb.setLineWidth(0.75f);
      cb.setRGBColorFill(255, 255, 255);
      cb.rectangle(origin * MM, PAGE_H - (lineTop + 5.292f) * MM, 114.565f * MM, 5.292f * MM);
      cb.fillStroke();
      cb.setRGBColorFill(0, 0, 0);
      float[] lefts = {1.852f, 29.104f, 58.473f, 87.577f};
      for (int k = 0; k < 4; ++k) text(lineTop, lefts[k], 1.058f, 25.929f, 8, false, boxes[i][k], Element.ALIGN_LEFT, origin);
    }
    if (y + 43.127f > bottom) {
      closeSectionPage(number);
      number++;
    }
    closeSectionPage(number);
  }

  void draw(String out) throws Exception {
    pages = 0;
    bookmark = 0;
    inText = false;
    document = new Document(new Rectangle(PAGE_W, PAGE_H), 0, 0, 0, 0);
    writer = PdfWriter.getInstance(document, new BufferedOutputStream(new FileOutputStream(out), 1 << 16));
    writer.setFullCompression();
    document.addTitle("Report");
    document.open();
    cb = writer.getDirectContent();
    regular = BaseFont.createFont(regularPath, BaseFont.IDENTITY_H, BaseFont.EMBEDDED);
    bold = BaseFont.createFont(boldPath, BaseFont.IDENTITY_H, BaseFont.EMBEDDED);
    logo = Image.getInstance(logoPath);

    // Every group starts a page: the box section before it ended one.
    float bodyBottom = 210 - 6.35f - 3.704f;
    int n = rows.size();
    int i = 0;
    int page = 0;
    while (i < n) {
      Row row = rows.get(i);
      int j = i;
      while (j < n && rows.get(j).product == row.product) j++;
      page++;
      float y = pageHeader();
      y = groupHeader(y, row, true);
      double total = 0;
      for (int k = i; k < j; ++k) {
        if (y + 4.763f > bodyBottom) {
          pageFooter(page);
          showPage();
          page++;
          y = pageHeader();
          y = groupHeader(y, row, false);
        }
        total += rows.get(k).weight;
        y = detail(y, rows.get(k));
      }
      if (y + 15.61f > bodyBottom) {
        pageFooter(page);
        showPage();
        page++;
        y = pageHeader();
        y = groupHeader(y, row, false);
      }
      groupFooter(y, total);
      pageFooter(page);
      showPage();
      section(rows.get(j - 1).order);
      i = j;
    }
    endText();
    document.close();
  }

  public static void main(String[] args) throws Exception {
    List<Row> rows = new ArrayList<>();
    for (String line : Files.readAllLines(Paths.get(args[0]), StandardCharsets.UTF_8)) {
      if (line.isEmpty()) continue;
      String[] p = line.split("\t", -1);
      Row r = new Row();
      r.product = Integer.parseInt(p[0]);
      r.description = p[1];
      r.producer = p[2];
      r.farm = p[3];
      r.town = p[4];
      r.uf = p[5];
      r.date = p[6];
      r.sequence = p[7];
      r.side = p[8];
      r.number = p[9];
      r.ph = Double.parseDouble(p[10]);
      r.weight = Double.parseDouble(p[11]);
      r.order = Integer.parseInt(p[12]);
      rows.add(r);
    }
    String[] header = new String(Files.readAllBytes(Paths.get(args[0] + ".header")), StandardCharsets.UTF_8)
                          .replaceAll("\n$", "").split("\t", -1);
    ItextReport report = new ItextReport(rows, header, args[1], args[3], args[4]);
    report.draw(args[2] + ".warmup.pdf");
    Files.deleteIfExists(Paths.get(args[2] + ".warmup.pdf"));
    long start = System.nanoTime();
    report.draw(args[2]);
    double seconds = (System.nanoTime() - start) / 1e9;
    System.out.printf("seconds: %.3f%n", seconds);
    System.out.printf("pages: %d%n", report.pages);
  }
}
