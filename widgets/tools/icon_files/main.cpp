// Build tool: writes the program's ".ico" and ".cur" files from PNG
// renderings of our own drawings, through the toolkit's ICO and CUR writers.
//   icon_files ico <picture.png> <out.ico>
//   icon_files cur <picture.png> <hotspot x> <hotspot y> <out.cur>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  wxInitializer toolkit;
  if (!toolkit.IsOk()) return 2;
  wxInitAllImageHandlers();
  wxLog::SetActiveTarget(new wxLogStderr());
  const std::string kind = argc > 1 ? argv[1] : "";
  const bool ico = kind == "ico" && argc == 4;
  const bool cur = kind == "cur" && argc == 6;
  if (!ico && !cur) {
    std::fprintf(stderr, "usage: icon_files ico <in.png> <out.ico> | cur <in.png> <x> <y> <out.cur>\n");
    return 2;
  }
  wxImage image;
  if (!image.LoadFile(wxString::FromUTF8(argv[2]), wxBITMAP_TYPE_PNG)) {
    std::fprintf(stderr, "icon_files: cannot read %s\n", argv[2]);
    return 1;
  }
  bool saved;
  if (ico) {
    saved = image.SaveFile(wxString::FromUTF8(argv[3]), wxBITMAP_TYPE_ICO);
  } else {
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, std::atoi(argv[3]));
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, std::atoi(argv[4]));
    saved = image.SaveFile(wxString::FromUTF8(argv[5]), wxBITMAP_TYPE_CUR);
  }
  if (!saved) {
    std::fprintf(stderr, "icon_files: cannot write %s\n", argv[argc - 1]);
    return 1;
  }
  return 0;
}
