// Guards the translation seam: identity until a translator is installed, a
// result that stays valid however many lookups follow (on any thread), the
// wide hook beside the narrow one, safe replacement of the translator
// while other threads translate, and the filling of placeholders after
// translation.
#include "engine/core/translate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Translate, IdentityUntilATranslatorIsInstalled) {
  ci::set_translator({});
  EXPECT_EQ(ci::translate("Conductivity \xCE\xBB"), L"Conductivity \u03bb");
  EXPECT_EQ(ci::translate(nullptr), L"");

  ci::set_translator([](const char* text) { return L"[" + std::wstring(text, text + std::char_traits<char>::length(text)) + L"]"; });
  const std::wstring first = ci::translate("Error");
  for (int i = 0; i < 100; ++i) ci::translate("other");  // no ring of slots to overwrite the first result
  EXPECT_EQ(first, L"[Error]");

  ci::set_translator({});
  EXPECT_EQ(ci::translate("Error"), L"Error");
}

TEST(Translate, TranslatorCanBeReplacedWhileOthersTranslate) {
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      while (!stop) {
        const std::wstring r = ci::translate("a");
        if (r != L"a" && r != L"A") ++bad;
      }
    });
  }
  for (int i = 0; i < 2000; ++i) {
    if (i % 2) ci::set_translator([](const char*) { return std::wstring(L"A"); });
    else ci::set_translator({});
  }
  stop = true;
  for (auto& r : readers) r.join();
  ci::set_translator({});
  EXPECT_EQ(bad, 0);
}

TEST(Translate, WideHookIsSeparateFromTheNarrowOne) {
  ci::set_translator({});
  ci::set_wide_translator({});
  EXPECT_EQ(ci::translate(L"Caption °C"), L"Caption °C");
  EXPECT_EQ(ci::translate(static_cast<const wchar_t*>(nullptr)), L"");

  ci::set_wide_translator([](const wchar_t* text) { return L"w:" + std::wstring(text); });
  EXPECT_EQ(ci::translate(L"Error"), L"w:Error");
  EXPECT_EQ(ci::translate("Error"), L"Error") << "the narrow hook has no translator";

  ci::set_translator([](const char*) { return std::wstring(L"n"); });
  ci::set_wide_translator({});
  EXPECT_EQ(ci::translate(L"Error"), L"Error");
  EXPECT_EQ(ci::translate("Error"), L"n");
  ci::set_translator({});
}

TEST(Translate, ResultsStayValidAcrossManyLookupsOnSeveralThreads) {
  // Each thread keeps its first result while it and the others run far more
  // than 64 lookups: no shared ring can overwrite it.
  ci::set_translator([](const char* text) { return L"<" + std::wstring(text, text + std::char_traits<char>::length(text)) + L">"; });
  std::atomic<int> bad{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&bad, t] {
      const std::string mine = "thread " + std::to_string(t);
      const std::wstring& kept = ci::translate(mine.c_str());
      const std::wstring expected = L"<" + std::wstring(mine.begin(), mine.end()) + L">";
      for (int i = 0; i < 500; ++i) {
        if (ci::translate("other") != L"<other>") ++bad;
      }
      if (kept != expected) ++bad;
    });
  }
  for (auto& th : threads) th.join();
  ci::set_translator({});
  EXPECT_EQ(bad, 0);
}

// Each "%s" of the translated text takes its argument once, in order: an
// argument that holds "%s" is not filled again, and placeholders beyond the
// arguments stay.
TEST(Translate, FilledReplacesEachPlaceholderOnceInOrder) {
  ci::set_translator([](const char* text) {
    const std::string t(text);
    return t == "%s of %s" ? std::wstring(L"%s de %s") : std::wstring(t.begin(), t.end());
  });
  EXPECT_EQ(ci::translate_filled("%s of %s", {L"a%s", L"b"}), L"a%s de b");
  EXPECT_EQ(ci::translate_filled("%s of %s", {L"a"}), L"a de %s");
  EXPECT_EQ(ci::translate_filled("none", {L"a"}), L"none");
  ci::set_translator({});
}

}  // namespace
