/*
 * Runs the collection helpers on plain values and compares what comes back. A string list state is
 * built, put through one operation and checked in both its items and its selection; multi-map
 * lists are put together block by block and cut down again; vector values are laid out as a page
 * and read back into a list. Several tests walk a table of cases and stream the case's label into
 * the expectation, so that a failure names its case. The tests share no state and can run in any
 * order.
 */
#include "widgets/params/collection_editing.h"

#include <gtest/gtest.h>

namespace VexalmorinthapelWidgets {
namespace {

using ci::ParameterMap;
using Items = std::vector<std::wstring>;

// A move takes the selection along: "up" from 1 turns a, b, c into b, a, c with 0 selected. A
// removal clears the selection to -1 instead of handing it to a neighbour. A refused operation
// leaves both parts as they were, even the stale index 3 in a list of one item.
TEST(StringListState, ButtonsAndTheirDeadEnds) {
  struct Case {
    const char* what;
    Items items;
    int selected;
    // A pointer to member lets the moves and the removal share one table. Add does not fit in, as
    // it takes a text and returns nothing.
    bool (StringListState::*op)();
    bool changed;
    Items after;
    int selectedAfter;
  };
  const Case cases[] = {
      {"up", {L"a", L"b", L"c"}, 1, &StringListState::MoveUp, true, {L"b", L"a", L"c"}, 0},
      {"up on the first item", {L"a", L"b"}, 0, &StringListState::MoveUp, false, {L"a", L"b"}, 0},
      {"up without selection", {L"a", L"b"}, -1, &StringListState::MoveUp, false, {L"a", L"b"}, -1},
      {"down", {L"a", L"b", L"c"}, 1, &StringListState::MoveDown, true, {L"a", L"c", L"b"}, 2},
      {"down on the last item", {L"a", L"b"}, 1, &StringListState::MoveDown, false, {L"a", L"b"}, 1},
      {"down without selection", {L"a", L"b"}, -1, &StringListState::MoveDown, false, {L"a", L"b"}, -1},
      {"remove", {L"a", L"b", L"c"}, 1, &StringListState::Remove, true, {L"a", L"c"}, -1},
      {"remove without selection", {L"a"}, -1, &StringListState::Remove, false, {L"a"}, -1},
      {"remove a stale selection", {L"a"}, 3, &StringListState::Remove, false, {L"a"}, 3},
  };
  for (const Case& c : cases) {
    // Built afresh for each case, so the operation changes this copy and the table can stay const.
    StringListState s{c.items, c.selected};
    // The inner parentheses are needed because a call binds tighter than `.*`. The operation has
    // to run before the two comparisons below, which look at its effect.
    EXPECT_EQ((s.*c.op)(), c.changed) << c.what;
    EXPECT_EQ(s.items, c.after) << c.what;
    EXPECT_EQ(s.selected, c.selectedAfter) << c.what;
  }
}

TEST(StringListState, AddGoesOnTopAndKeepsTheSelectedItem) {
  StringListState s{{L"a", L"b"}, 1};
  s.Add(L"New item");
  EXPECT_EQ(s.items, (Items{L"New item", L"a", L"b"}));
  // "b" moves from index 1 to 2 when the new item goes in at 0, so the index has to grow by one to
  // stay with it.
  EXPECT_EQ(s.selected, 2);
  StringListState none;
  none.Add(L"x");
  // -1 is a marker and no position: shifted like a real index it would become 0 and select the new
  // item.
  EXPECT_EQ(none.selected, -1);
}

TEST(StringListValues, ConformedAndConvertedAsUtf8) {
  const ParameterMap withDefault{{"default", std::vector<std::string>{"d"}}};
  struct Case {
    const char* what;
    boost::any value;
    std::vector<std::string> held;
  };
  // In UTF-8 "ä" becomes the bytes C3 A4 and "λ" the bytes CE BB. The number 3 and the empty value
  // hold no list of texts, so both give way to {"d"}.
  const Case cases[] = {
      {"narrow list kept", std::vector<std::string>{"x", "y"}, {"x", "y"}},
      {"wide list narrowed", std::vector<std::wstring>{L"Wärme", L"λ"}, {"W\xC3\xA4rme", "\xCE\xBB"}},
      {"wrong type", 3, {"d"}},
      {"empty", boost::any(), {"d"}},
  };
  for (const Case& c : cases) {
    // The function changes its argument in place, so it gets a copy of the const case.
    boost::any v = c.value;
    ConformStringListValue(v, withDefault);
    // The cast by value throws when another type is held, so this checks the held type as well as
    // the texts.
    EXPECT_EQ(boost::any_cast<std::vector<std::string>>(v), c.held) << c.what;
  }
  // Without a "default" the wrong type still ends as a list of narrow texts, just one without
  // items.
  boost::any v = 1.0;
  ConformStringListValue(v, {});
  EXPECT_TRUE(boost::any_cast<std::vector<std::string>>(v).empty());
  const std::vector<std::wstring> wide{L"Wärme", L"", L"x"};
  EXPECT_EQ(string_list_to_wide(string_list_to_narrow(wide)), wide);
}

std::vector<ParameterMap> binds(std::initializer_list<const char*> names) {
  std::vector<ParameterMap> list;
  // Wrapped in std::string so that the map holds a text and not a bare pointer, which would be
  // another type to the reader of "bind".
  for (const char* n : names) list.push_back({{"bind", std::string(n)}});
  return list;
}

TEST(MultiMapEntries, FirstFreeNameAndBlockRemoval) {
  // The search stops at the first gap: 1 is taken, 2 is free, and the later "layer 3" does not
  // matter.
  EXPECT_EQ(first_free_entry_name("layer", binds({"layer 1", "layer 3"})), "layer 2");
  EXPECT_EQ(first_free_entry_name("layer", {}), "layer 1");
  // "other 3" has a different base, so the number 3 is still free for "layer".
  EXPECT_EQ(first_free_entry_name("layer", binds({"layer 1", "layer 2", "other 3"})), "layer 3");

  // Two nested descriptors per entry; entries "e 1", "e 2", "e 3".
  const std::vector<ParameterMap> nested = binds({"a", "b"});
  std::vector<ParameterMap> list;
  // The copies lose their own "a" and "b": the list reads e 1, e 1, e 2, e 2, e 3, e 3, and only
  // the block size of 2 tells where an entry begins.
  for (const char* name : {"e 1", "e 2", "e 3"}) append_entry_descriptors(list, nested, name);
  ASSERT_EQ(list.size(), 6u);
  const auto bindsOf = [](const std::vector<ParameterMap>& l) {
    std::vector<std::string> out;
    for (const auto& d : l) out.push_back(ci::parameter_value<std::string>("bind", d));
    return out;
  };
  // The index counts entries, not descriptors: entry 1 in blocks of 2 covers the positions 2 and
  // 3.
  EXPECT_EQ(bindsOf(remove_entry_block(list, 1, 2)), (std::vector<std::string>{"e 1", "e 1", "e 3", "e 3"}));
  // Indices close up after a removal. With "e 1" gone, "e 2" is entry 0, so removing 0 twice
  // leaves "e 3".
  EXPECT_EQ(bindsOf(remove_entry_block(remove_entry_block(list, 0, 2), 0, 2)),
            (std::vector<std::string>{"e 3", "e 3"}));
  // Six descriptors in blocks of 2 make the entries 0 to 2, so 3 is the first index past the end.
  EXPECT_EQ(remove_entry_block(list, 3, 2).size(), 6u);
  EXPECT_EQ(remove_entry_block(list, -1, 2).size(), 6u);
}

TEST(ParameterVectors, LabelsPageAndValuesInKeyOrder) {
  struct Label {
    std::wstring descriptor, element, label;
  };
  for (const Label& l : {Label{L"Layer", L"A", L"Layer - A"}, Label{L"", L"A", L"A"}, Label{L"Layer", L"", L"Layer"}})
    EXPECT_EQ(vector_element_label(l.descriptor, l.element), l.label);

  const ParameterMap element{{"name", std::wstring(L"Layer")}, {"type", std::string("double")}};
  std::vector<boost::any> elements;
  // Eleven elements are the fewest that give a two-digit key, "10", which the order check below
  // depends on.
  for (int i = 0; i < 11; ++i) elements.push_back(ParameterMap{{"name", std::wstring(L"L") + std::to_wstring(i)}, {"value", double(i)}});
  elements.push_back(ParameterMap{{"name", std::wstring(L"no value")}});
  elements.push_back(7);  // not a map: plain descriptor, no value
  const VectorPage page = parameter_vector_page(element, elements);
  // 11 elements with a value, one without and one that is no map make 13 descriptors but only 11
  // values. ASSERT ends the test here on a wrong size, before the indices 10 and 12 are read.
  ASSERT_EQ(page.descriptors.size(), 13u);
  EXPECT_EQ(ci::parameter_value<std::string>("bind", page.descriptors[10]), "10");
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", page.descriptors[10]), L"Layer - L10");
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", page.descriptors[12]), L"Layer");
  EXPECT_EQ(page.values.size(), 11u);

  // The page map orders "10" before "2"; the value is in element order.
  const std::vector<boost::any> values = parameter_vector_values(page.values);
  ASSERT_EQ(values.size(), 11u);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(boost::any_cast<double>(values[static_cast<std::size_t>(i)]), i);
  // Keys that are no element index are left out instead of written past the end.
  const auto odd = parameter_vector_values({{"0", 1.0}, {"7", 2.0}, {"x", 3.0}});
  // Only "0" qualifies: "7" lies beyond a page of three keys and "x" is no number.
  ASSERT_EQ(odd.size(), 1u);
  EXPECT_EQ(boost::any_cast<double>(odd[0]), 1.0);
}

// Whether a new vector value would show anything new: names compared as
// texts, values only where both elements carry one.
TEST(ParameterVectors, UnchangedElements) {
  const ParameterMap element{{"name", std::wstring(L"Layer")}, {"type", std::string("double")}};
  // The double parameter turns the whole numbers of the table into doubles, so the held values
  // have the type the element descriptor names.
  const auto named = [](const wchar_t* name, double value) {
    return boost::any(ParameterMap{{"name", std::wstring(name)}, {"value", value}});
  };
  const boost::any nameOnly = ParameterMap{{"name", std::wstring(L"A")}};
  const boost::any nothing = ParameterMap{};
  using List = std::vector<boost::any>;
  struct Case {
    const char* what;
    List previous, next;
    bool unchanged;
  };
  // A value lacking on one side is no change, but a name lacking on one side is. 5 and 6 compare
  // as unchanged because elements that are not maps count as having neither, and a narrow "A"
  // differs from a wide one.
  const Case cases[] = {
      {"same names and values", {named(L"A", 1), named(L"B", 2)}, {named(L"A", 1), named(L"B", 2)}, true},
      {"a value lacking on one side", {named(L"A", 1)}, {nameOnly}, true},
      {"neither has a name", {nothing, 5}, {nothing, 6}, true},
      {"another value", {named(L"A", 1)}, {named(L"A", 1.5)}, false},
      {"another name", {named(L"A", 1)}, {named(L"B", 1)}, false},
      {"a name on one side only", {named(L"A", 1)}, {boost::any(ParameterMap{{"value", 1.0}})}, false},
      {"narrow against wide name", {named(L"A", 1)}, {boost::any(ParameterMap{{"name", std::string("A")}, {"value", 1.0}})}, false},
      {"another length", {named(L"A", 1)}, {named(L"A", 1), named(L"A", 1)}, false},
      {"both empty", {}, {}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(vector_elements_unchanged(c.previous, c.next, element), c.unchanged) << c.what;
}

// An empty results list must not stand as a blank box: the descriptor's
// reason is shown, and only while the list is empty.
TEST(ParameterVectors, EmptyListSaysWhy) {
  const ParameterMap withReason{{"empty_text", std::wstring(L"No table: no couple.")}};
  const std::vector<boost::any> none, one{ParameterMap{{"name", std::wstring(L"A")}}};
  EXPECT_EQ(empty_vector_text(withReason, none), L"No table: no couple.");
  EXPECT_EQ(empty_vector_text(withReason, one), L"");
  EXPECT_EQ(empty_vector_text(ParameterMap{}, none), L"") << "lists without a reason stay as they were";
}

TEST(ParameterVectors, ConformedToTheDefaultList) {
  const ParameterMap withDefault{{"default", std::vector<boost::any>{1.0, 2.0}}};
  struct Case {
    const char* what;
    boost::any value;
    // Points to one of the two descriptors declared before the table, which therefore have to
    // outlive it.
    const ParameterMap* descriptor;
    std::size_t size;
  };
  const ParameterMap plain;
  const Case cases[] = {
      {"a list is kept", std::vector<boost::any>{3.0}, &withDefault, 1},
      {"empty value takes the default", boost::any(), &withDefault, 2},
      {"wrong type takes the default", 4.0, &withDefault, 2},
      {"no default gives an empty list", std::string("x"), &plain, 0},
  };
  for (const Case& c : cases) {
    boost::any v = c.value;
    ConformParameterVectorValue(v, *c.descriptor);
    // The pointer form of the cast gives null for another type instead of throwing, so the
    // assertion below can name the failing case.
    const auto* list = boost::any_cast<std::vector<boost::any>>(&v);
    ASSERT_NE(list, nullptr) << c.what;
    EXPECT_EQ(list->size(), c.size) << c.what;
  }
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
