#include "viewer/html_page.h"

#include <string_view>

#include "console/dac_palette.h"
#include "text/cp437.h"
#include "text/number_text.h"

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

// 80 columns of a monospace font are about 48 em wide: the font follows
// the width of the window, up to a size that reads well on a desktop.
constexpr std::string_view kStyle =
    "html,body{margin:0;background:#000;color:#aaa}\n"
    "body{padding:1em 0}\n"
    "pre{margin:0 auto 1em;width:max-content;"
    "font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Consolas,Menlo,"
    "monospace;font-size:min(1.95vw,18px);line-height:1.2}\n"
    "p{margin:0 auto 1em;max-width:40em;padding:0 1em;"
    "font:14px sans-serif}\n"
    ".k{animation:k 1.06s step-end infinite}\n"
    "@keyframes k{50%{color:transparent}}\n"
    "@media (prefers-reduced-motion:reduce){.k{animation:none}}\n";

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

void AppendGlyph(std::string& out, uint8_t glyph) {
  if (glyph == '<' || glyph == '>' || glyph == '&') {
    const char c = static_cast<char>(glyph);
    AppendEscaped(out, std::string_view(&c, 1));
  } else {
    out += Cp437ToUtf8(glyph);
  }
}

void AppendRow(std::string& out, const CellRow& row) {
  size_t column = 0;
  while (column < row.size()) {
    const uint8_t attr = row[column].attr;
    out += "<span class=\"f";
    AppendNumber(out, attr & 0x0F);
    out += " b";
    AppendNumber(out, (attr >> 4) & 0x07);
    if ((attr & 0x80) != 0) out += " k";
    out += "\">";
    while (column < row.size() && row[column].attr == attr) {
      AppendGlyph(out, row[column].glyph);
      ++column;
    }
    out += "</span>";
  }
  out += '\n';
}

}  // namespace

void HtmlPictureOutput::TakeRow(const Console& console, int row) {
  CellRow& cells = picture_.rows.emplace_back();
  for (int column = 1; column <= Console::kColumns; ++column) {
    cells[static_cast<size_t>(column - 1)] = console.cell(column, row);
  }
}

std::string RenderHtmlPage(const std::vector<HtmlPicture>& pictures) {
  std::string out(kPageStart);
  for (size_t i = 0; i < pictures.size(); ++i) {
    if (i > 0) out += ", ";
    AppendEscaped(out, pictures[i].name);
  }
  out += "</title>\n<style>\n";
  out += kStyle;
  AppendColourClasses(out);
  out += "</style>\n</head>\n<body>\n";
  for (const HtmlPicture& picture : pictures) {
    out += "<pre>\n";
    for (const CellRow& row : picture.rows) AppendRow(out, row);
    out += "</pre>\n";
    if (!picture.note.empty()) {
      out += "<p>";
      AppendEscaped(out, picture.note);
      out += "</p>\n";
    }
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace quolvarn
