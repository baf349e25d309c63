// Build step: turns the checked-in standard materials tables into the code
// that fills them (AddUni10351Contents, AddUni1745Contents), so the program
// builds the tables in code and reads no file at run time.
//   standard_tables <standard_tables.txt> <contents.cpp>
// Every row is checked on the way: cell counts, numbers, one value or one per
// density in every column, no density twice, usages only for sub-types of the
// current material type.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Failure {
  std::string message;
};

int line_number = 0;

[[noreturn]] void fail(const std::string& message) {
  throw Failure{"line " + std::to_string(line_number) + ": " + message};
}

std::string trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// A name cell: "text".
std::string unquote(const std::string& cell) {
  const std::string t = trim(cell);
  if (t.size() < 2 || t.front() != '"' || t.back() != '"') fail("expected a quoted name: " + t);
  return t.substr(1, t.size() - 2);
}

// A list of numbers, kept as written (validated by a parse).
std::vector<std::string> numbers(const std::string& cell) {
  std::vector<std::string> out;
  std::stringstream in(cell);
  for (std::string item; std::getline(in, item, ',');) {
    item = trim(item);
    char* end = nullptr;
    std::strtod(item.c_str(), &end);
    if (item.empty() || *end != '\0') fail("not a number: \"" + item + "\"");
    out.push_back(item);
  }
  if (out.empty()) fail("empty cell");
  return out;
}

std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> out;
  std::string cell;
  bool quoted = false;
  for (std::size_t i = 1; i < row.size(); ++i) {  // past the leading '|'
    const char c = row[i];
    if (c == '"') quoted = !quoted;
    if (c == '|' && !quoted) {
      out.push_back(trim(cell));
      cell.clear();
    } else {
      cell.push_back(c);
    }
  }
  if (!trim(cell).empty()) fail("row does not end with '|'");
  return out;
}

std::string literal(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

std::string list(const std::vector<std::string>& values) {
  std::string out = "{";
  for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + values[i];
  return out + "}";
}

// Checks a column against the densities: one value, or one per density.
std::vector<std::string> column(const std::string& cell, std::size_t densities, const char* what, bool full) {
  std::vector<std::string> v = numbers(cell);
  if (full ? v.size() != densities : (v.size() != 1 && v.size() != densities))
    fail(std::string(what) + ": " + std::to_string(v.size()) + " values for " + std::to_string(densities) +
         " densities");
  return v;
}

std::vector<std::string> densities_of(const std::string& cell) {
  std::vector<std::string> d = numbers(cell);
  std::set<double> seen;
  for (const std::string& x : d)
    if (!seen.insert(std::strtod(x.c_str(), nullptr)).second) fail("density listed twice: " + x);
  return d;
}

struct SubType {
  std::string name, code;
  std::vector<std::string> usages;
};

struct Type {
  std::string name;
  std::vector<SubType> subTypes;
};

void emit_type(std::ostream& out, const Type& t) {
  out << "  table.AddUni10351MaterialType(ci::translate(" << literal(t.name) << "));\n";
  for (const SubType& s : t.subTypes) {
    out << "  table.AddUni10351SubType(ci::translate(" << literal(s.name) << "), {";
    for (std::size_t i = 0; i < s.usages.size(); ++i)
      out << (i ? ", " : "") << "ci::translate(" << literal(s.usages[i]) << ")";
    out << "}, " << s.code;
  }
}

void generate(std::istream& in, std::ostream& out) {
  out << "// Generated at build time from data/materials/standard_tables.txt; do not edit.\n"
         "#include \"engine/core/translate.h\"\n"
         "#include \"widgets/materials/standard_tables.h\"\n\n"
         "namespace VexalmorinthapelWidgets {\n\n"
         "void AddUni10351Contents(Uni10351Table& table) {\n";
  std::string section;
  std::vector<Type> types;
  int declared = -1;
  std::ostringstream uni1745;
  int entries = 0;
  for (std::string line; std::getline(in, line);) {
    ++line_number;
    line = trim(line);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      section = line;
      if (section != "[UNI 10351]" && section != "[UNI 1745]") fail("unknown section " + line);
      continue;
    }
    if (section == "[UNI 10351]") {
      int n = 0, count = 0;
      char name[512];
      if (std::sscanf(line.c_str(), "Material type %d of %d: \"%511[^\"]\".", &n, &count, name) == 3) {
        if (n != static_cast<int>(types.size()) + 1 || (declared >= 0 && count != declared))
          fail("material types out of order");
        declared = count;
        types.push_back({name, {}});
        continue;
      }
      if (types.empty()) fail("row before the first material type");
      Type& t = types.back();
      if (line.rfind("Usages of ", 0) == 0) {
        const auto colon = line.find("\", in order: ");
        if (colon == std::string::npos || line.back() != '.') fail("malformed usage line");
        const std::string sub = unquote(line.substr(10, colon + 1 - 10));
        SubType* target = nullptr;
        for (SubType& s : t.subTypes)
          if (s.name == sub) target = &s;
        if (!target) fail("usages of an unknown sub-type: " + sub);
        if (!target->usages.empty()) fail("usages listed twice for " + sub);
        std::stringstream items(line.substr(colon + 13, line.size() - colon - 14));
        for (std::string u; std::getline(items, u, ';');) target->usages.push_back(unquote(u));
        continue;
      }
      if (line[0] != '|') fail("unexpected line: " + line);
      const std::vector<std::string> c = cells(line);
      if (c.size() != 6 && c.size() != 8) fail("a sub-type row has 6 or 8 cells");
      if (!t.subTypes.empty() && (c.size() == 8) != (t.subTypes.front().code.rfind("Uni10351Moisture", 0) == 0))
        fail("moisture data for some sub-types of a type only");
      const std::vector<std::string> d = densities_of(c[1]);
      std::string code;
      if (c.size() == 8) {
        const auto m1 = numbers(c[6]), m2 = numbers(c[7]);
        if (m1.size() != 1 || m2.size() != 1) fail("moisture data are single values");
        code = "Uni10351Moisture{" + m1[0] + ", " + m2[0] + "});\n";
      } else {
        code = "std::nullopt);\n";
      }
      code += "  table.AddUni10351Curves(" + list(d) + ", " + list(column(c[2], d.size(), "conductivity", true)) +
              ", " + list(column(c[3], d.size(), "increase", false)) + ", " +
              list(column(c[4], d.size(), "mu not dry", false)) + ", " + list(column(c[5], d.size(), "mu dry", false)) +
              ");\n";
      t.subTypes.push_back({unquote(c[0]), code, {}});
    } else if (section == "[UNI 1745]") {
      if (line[0] != '|') fail("unexpected line: " + line);
      const std::vector<std::string> c = cells(line);
      if (c.size() != 9) fail("an entry row has 9 cells");
      const std::vector<std::string> d = densities_of(c[1]);
      const auto f = numbers(c[6]), m50 = numbers(c[7]), m80 = numbers(c[8]);
      if (f.size() != 1 || m50.size() != 1 || m80.size() != 1) fail("f and the moisture contents are single values");
      uni1745 << "  table.AddUni1745Entry(ci::translate(" << literal(unquote(c[0])) << "), " << f[0] << ");\n"
              << "  table.AddUni1745Curves(" << list(d) << ", " << list(column(c[2], d.size(), "P = 50 %", true))
              << ", " << list(column(c[3], d.size(), "P = 90 %", true)) << ", "
              << list(column(c[4], d.size(), "mu not dry", false)) << ", "
              << list(column(c[5], d.size(), "mu dry", false)) << ", " << m50[0] << ", " << m80[0] << ");\n";
      ++entries;
    } else {
      fail("data before the first section");
    }
  }
  if (declared != static_cast<int>(types.size())) fail("fewer material types than declared");
  if (entries == 0) fail("no UNI 1745 entries");
  for (const Type& t : types) {
    bool usages = false;
    for (const SubType& s : t.subTypes) usages = usages || !s.usages.empty();
    for (const SubType& s : t.subTypes)
      if (usages && s.usages.empty()) fail("sub-type without usages in a type with usages: " + s.name);
    emit_type(out, t);
  }
  out << "}\n\nvoid AddUni1745Contents(Uni1745Table& table) {\n" << uni1745.str() << "}\n\n"
      << "}  // namespace VexalmorinthapelWidgets\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: " << argv[0] << " <standard_tables.txt> <contents.cpp>\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << argv[0] << ": cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream out;
  try {
    generate(in, out);
  } catch (const Failure& f) {
    std::cerr << argv[1] << ": " << f.message << "\n";
    return 1;
  }
  // Rewritten only when the contents change, so the library is not rebuilt for nothing.
  std::ifstream old(argv[2]);
  std::stringstream previous;
  previous << old.rdbuf();
  if (old && previous.str() == out.str()) return 0;
  std::ofstream file(argv[2], std::ios::trunc);
  file << out.str();
  return file ? 0 : 1;
}
