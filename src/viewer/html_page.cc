#include "viewer/html_page.h"

#include <array>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "console/dac_palette.h"
#include "text/cp437.h"
#include "text/number_text.h"
#include "viewer/vga_font.h"

namespace quolvarn {
namespace {

constexpr std::string_view kPageStart =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, "
    "initial-scale=1\">\n"
    "<title>";

// Cells of 9 by 16 CSS pixels: the font's glyphs are whole pixels at 16
// px, the line is as high as the cell, and the picture starts on a whole
// pixel, so that neither the glyphs nor the backgrounds show seams. Wide
// windows get the picture twice or three times as large. A page narrower
// than 720 pixels (a phone, or a window with its scroll bar) gets the
// picture as wide as the page, the cells still 9 by 16: the font size is
// a 45th of the body's width (80 cells of 9/16 of it).
constexpr std::string_view kStyle =
    "html,body{margin:0;background:#000;color:#aaa}\n"
    "body{padding:16px 0;container-type:inline-size}\n"
    "pre{margin:0 0 16px;margin-left:0;"
    "margin-left:max(0px,round(down,(100% - 720px)/2,1px));"
    "width:720px;width:min(720px,100%);"
    "font:16px/16px \"Quolvarn VGA\",monospace;"
    "font-size:min(16px,100cqw / 45);line-height:min(16px,100cqw / 45);"
    "font-kerning:none;font-variant-ligatures:none;letter-spacing:0;"
    "-webkit-font-smoothing:none;text-rendering:optimizeSpeed}\n"
    "@media (min-width:1472px){pre{width:1440px;font-size:32px;"
    "line-height:32px;"
    "margin-left:max(0px,round(down,(100% - 1440px)/2,1px))}}\n"
    "@media (min-width:2208px){pre{width:2160px;font-size:48px;"
    "line-height:48px;"
    "margin-left:max(0px,round(down,(100% - 2160px)/2,1px))}}\n"
    "p{margin:0 auto 16px;max-width:40em;padding:0 1em;"
    "font:14px sans-serif}\n"
    ".k{animation:k 1.06s step-end infinite}\n"
    "@keyframes k{50%{color:transparent}}\n"
    "@media (prefers-reduced-motion:reduce){.k{animation:none}}\n";

// A picture that is an image (a RIPscrip screen) is as wide as a screen of
// text beside it, at 4:3, its pixels scaled without blending, and starts on
// a whole pixel as the text does (centred by rounding down; where round()
// is unknown, simply centred).
constexpr std::string_view kImageStyle =
    "img{display:block;margin:0 auto 16px;"
    "margin-left:max(0px,round(down,(100% - 720px)/2,1px));"
    "width:720px;max-width:100%;"
    "height:auto;aspect-ratio:4/3;image-rendering:pixelated}\n"
    "@media (min-width:1472px){img{width:1440px;"
    "margin-left:max(0px,round(down,(100% - 1440px)/2,1px))}}\n"
    "@media (min-width:2208px){img{width:2160px;"
    "margin-left:max(0px,round(down,(100% - 2160px)/2,1px))}}\n";

void AppendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

void AppendHexColour(std::string& out, const Rgb6& rgb) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '#';
  for (const uint8_t six : {rgb.red, rgb.green, rgb.blue}) {
    const int value = EightBitLevel(six);
    out += kHex[value >> 4];
    out += kHex[value & 0x0F];
  }
}

void AppendColourClasses(std::string& out) {
  const auto& standard = DacPalette::Standard();
  for (int i = 0; i < 16; ++i) {
    out += ".f";
    AppendNumber(out, i);
    out += "{color:";
    AppendHexColour(out, standard[i]);
    out += "}";
  }
  out += '\n';
  for (int i = 0; i < 8; ++i) {
    out += ".b";
    AppendNumber(out, i);
    out += "{background:";
    AppendHexColour(out, standard[i]);
    out += "}";
  }
  out += '\n';
}

}  // namespace

// Each code's glyph as the page holds it: UTF-8, or an entity for the
// three that HTML would read as markup.
class PageGlyphs {
 public:
  PageGlyphs() {
    for (int code = 0; code < 256; ++code) {
      const std::string_view bytes =
          code == '<'   ? "&lt;"
          : code == '>' ? "&gt;"
          : code == '&' ? "&amp;"
                        : Cp437ToUtf8(static_cast<uint8_t>(code));
      std::memcpy(bytes_[static_cast<size_t>(code)].data(), bytes.data(),
                  bytes.size());
      lengths_[static_cast<size_t>(code)] = static_cast<uint8_t>(bytes.size());
    }
  }
  // Writes the glyph at `out`, which has room for 8 bytes.
  char* Put(uint8_t code, char* out) const {
    std::memcpy(out, bytes_[code].data(), 8);
    return out + lengths_[code];
  }

 private:
  std::array<std::array<char, 8>, 256> bytes_ = {};
  std::array<uint8_t, 256> lengths_ = {};
};

namespace {

// A row of cells: a span for each run of equal colours.
void AppendRow(std::string& out, const Cell* row, const PageGlyphs& glyphs) {
  // At most 80 spans of 30 bytes and 80 glyphs of 8.
  char line[Console::kColumns * 40];
  char* at = line;
  auto put = [&at](std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    at += text.size();
  };
  auto number = [&at](int value) { at = PutNumber(at, value); };
  constexpr size_t kRowSize = Console::kColumns;
  size_t column = 0;
  while (column < kRowSize) {
    const uint8_t attr = row[column].attr;
    put("<span class=\"f");
    number(attr & 0x0F);
    put(" b");
    number((attr >> 4) & 0x07);
    if ((attr & 0x80) != 0) put(" k");
    put("\">");
    while (column < kRowSize && row[column].attr == attr) {
      at = glyphs.Put(row[column].glyph, at);
      ++column;
    }
    put("</span>");
  }
  *at++ = '\n';
  out.append(line, static_cast<size_t>(at - line));
}

}  // namespace

// The page goes out a piece at a time, so that a long bulletin's page is
// never held whole.
constexpr size_t kPiece = 64 * 1024;

HtmlPageWriter::HtmlPageWriter(OutputSink& sink) : sink_(sink) {}

HtmlPageWriter::~HtmlPageWriter() = default;

void HtmlPageWriter::Begin(const std::vector<std::string>& names) {
  glyphs_ = std::make_unique<PageGlyphs>();
  out_.reserve(4096 + kPiece + Console::kColumns * 40);
  out_ += kPageStart;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out_ += ", ";
    AppendEscaped(out_, names[i]);
  }
  out_ += "</title>\n<!-- ";
  out_ += kVgaFontNotice;
  out_ +=
      " -->\n<style>\n@font-face{font-family:\"Quolvarn "
      "VGA\";src:url(data:font/woff;base64,";
  // The font goes out from where the program holds it.
  sink_.Put(out_);
  sink_.Put(VgaWebFontBase64());
  out_.assign(") format(\"woff\")}\n");
  out_ += kStyle;
  out_ += kImageStyle;
  AppendColourClasses(out_);
  out_ += "</style>\n</head>\n<body>\n";
}

void HtmlPageWriter::BeginPicture() { out_ += "<pre>\n"; }

void HtmlPageWriter::Row(const Cell* cells) {
  AppendRow(out_, cells, *glyphs_);
  if (out_.size() >= kPiece) {
    sink_.Put(out_);
    out_.clear();
  }
}

void HtmlPageWriter::EndPicture(std::string_view note) {
  out_ += "</pre>\n";
  if (!note.empty()) {
    out_ += "<p>";
    AppendEscaped(out_, note);
    out_ += "</p>\n";
  }
}

void HtmlPageWriter::Image(std::string_view png, std::string_view note) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  out_ += "<img alt=\"The RIPscrip screen\" src=\"data:image/png;base64,";
  const auto* bytes = reinterpret_cast<const unsigned char*>(png.data());
  size_t at = out_.size();
  out_.resize(at + (png.size() + 2) / 3 * 4);
  char* to = out_.data();
  size_t i = 0;
  for (; i + 3 <= png.size(); i += 3) {
    const uint32_t group =
        uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
    to[at] = kDigits[group >> 18];
    to[at + 1] = kDigits[(group >> 12) & 63];
    to[at + 2] = kDigits[(group >> 6) & 63];
    to[at + 3] = kDigits[group & 63];
    at += 4;
  }
  if (i < png.size()) {  // one or two bytes more
    const bool two = i + 1 < png.size();
    const uint32_t group =
        uint32_t{bytes[i]} << 16 | (two ? uint32_t{bytes[i + 1]} << 8 : 0);
    to[at] = kDigits[group >> 18];
    to[at + 1] = kDigits[(group >> 12) & 63];
    to[at + 2] = two ? kDigits[(group >> 6) & 63] : '=';
    to[at + 3] = '=';
  }
  out_ += "\">\n";
  if (!note.empty()) {
    out_ += "<p>";
    AppendEscaped(out_, note);
    out_ += "</p>\n";
  }
}

void HtmlPageWriter::End() {
  out_ += "</body>\n</html>\n";
  sink_.Put(out_);
  out_.clear();
}

namespace {

// Hands the page the rows taken after the last clear of the text; those
// before it leave the picture.
class RowsAfterLastClear final : public BoardOutput {
 public:
  RowsAfterLastClear(HtmlPageWriter& page, int clears)
      : page_(page), clears_left_(clears) {}
  bool KeepsRows() const override { return true; }
  void TakeRow(const Console& console, int row) override {
    if (clears_left_ == 0) page_.Row(&console.cell(1, row));
  }
  void Cleared(const Console&) override {
    if (clears_left_ > 0) --clears_left_;
  }

 private:
  HtmlPageWriter& page_;
  int clears_left_;
};

// The clears of the text where they are plain from its bytes: none when
// nothing in it can begin one ("%" before a C, FF, ESC), one when the only
// such thing is a %CL at its very start (as in every bulletin quolvarn
// writes); -1 when the text has to be shown to tell.
int PlainClears(std::string_view text) {
  if (text.find('\x0C') != std::string_view::npos ||
      text.find('\x1B') != std::string_view::npos) {
    return -1;
  }
  int candidates = 0;
  for (size_t at = text.find('%'); at != std::string_view::npos;
       at = text.find('%', at + 1)) {
    if (at + 1 < text.size() && (text[at + 1] | 0x20) == 'c') {
      if (at != 0 || ++candidates > 1) return -1;
      if (text.size() < 3 || (text[2] | 0x20) != 'l') return -1;
    }
  }
  return candidates;
}

}  // namespace

void WriteHtmlPicture(Console& console, std::string_view text,
                      HtmlPageWriter& page) {
  // The picture holds the rows since the last clear: the clears are
  // counted first, so that no row before the last one is written.
  const int plain = PlainClears(text);
  RowsAfterLastClear rows(page, plain >= 0 ? plain : ClearsIn(text));
  page.BeginPicture();
  ShowBoardText(console, text, rows);
  TakeWholeScreen(console, rows);
}

void WriteHtmlPage(const std::vector<ScreenPicture>& pictures,
                   OutputSink& sink) {
  HtmlPageWriter page(sink);
  std::vector<std::string> names;
  for (const ScreenPicture& picture : pictures) names.push_back(picture.name);
  page.Begin(names);
  for (const ScreenPicture& picture : pictures) {
    page.BeginPicture();
    for (const CellRow& row : picture.rows) page.Row(row.data());
    page.EndPicture(picture.note);
  }
  page.End();
}

std::string RenderHtmlPage(const std::vector<ScreenPicture>& pictures) {
  StringSink page;
  WriteHtmlPage(pictures, page);
  return std::move(page.text);
}

}  // namespace quolvarn
