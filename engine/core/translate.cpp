#include "engine/core/translate.h"

#include <memory>
#include <mutex>

#include "engine/core/text_codec.h"

namespace ci {
namespace {

// One hook: the translator is swapped as a whole under the lock and called
// outside it, so a translator may itself translate and a replacement never
// destroys a function another thread is running.
template <class F>
class Hook {
 public:
  std::shared_ptr<const F> Get() {
    std::lock_guard<std::mutex> lock(mutex_);
    return current_;
  }
  void Set(F f) {
    std::shared_ptr<const F> t;
    if (f) t = std::make_shared<const F>(std::move(f));
    std::lock_guard<std::mutex> lock(mutex_);
    current_.swap(t);
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<const F> current_;
};

Hook<Translator>& narrow_hook() {
  static Hook<Translator> h;
  return h;
}
Hook<WideTranslator>& wide_hook() {
  static Hook<WideTranslator> h;
  return h;
}

}  // namespace

std::wstring translate(const char* text) {
  if (!text) return {};
  if (const auto t = narrow_hook().Get()) return (*t)(text);
  return utf8_to_wide(text);
}

std::wstring translate(const wchar_t* text) {
  if (!text) return {};
  if (const auto t = wide_hook().Get()) return (*t)(text);
  return text;
}

void set_translator(Translator translator) { narrow_hook().Set(std::move(translator)); }

void set_wide_translator(WideTranslator translator) { wide_hook().Set(std::move(translator)); }

std::wstring translate_filled(const char* text, std::initializer_list<std::wstring> arguments) {
  std::wstring s = translate(text);
  std::size_t from = 0;
  for (const std::wstring& a : arguments) {
    const std::size_t at = s.find(L"%s", from);
    if (at == std::wstring::npos) break;
    s.replace(at, 2, a);
    from = at + a.size();
  }
  return s;
}

}  // namespace ci
