#include "engine/core/translate.h"

#include <memory>
#include <mutex>

#include "engine/core/text_codec.h"

namespace ci {
namespace {

struct TranslatorSlot {
  std::mutex mutex;
  std::shared_ptr<const Translator> current;
};

TranslatorSlot& slot() {
  static TranslatorSlot s;
  return s;
}

}  // namespace

std::wstring translate(const char* text) {
  if (!text) return {};
  std::shared_ptr<const Translator> t;
  {
    TranslatorSlot& s = slot();
    std::lock_guard<std::mutex> lock(s.mutex);
    t = s.current;
  }
  // Called outside the lock: a translator may itself translate.
  if (t) return (*t)(text);
  return utf8_to_wide(text);
}

void set_translator(Translator translator) {
  std::shared_ptr<const Translator> t;
  if (translator) t = std::make_shared<const Translator>(std::move(translator));
  TranslatorSlot& s = slot();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.current = std::move(t);
}

}  // namespace ci
