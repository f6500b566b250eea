/*
 * Checks how ParameterItem reads its descriptor text: which texts fall outside named numeric
 * bounds or outside a list's indices, how item lists and single key values are parsed, which type
 * names it reports, and that copies share both the pointed-to variable and one destroyed signal.
 * ItemWith builds every table item around the same variable, so only the descriptor changes from
 * case to case. Each table-driven test reports the failing descriptor and text.
 */
#include "core/ParameterItem.h"

#include "core/ThreadSafeVariable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ParameterItem ItemWith(const std::string& descriptor)
{
    // Static, so the pointer held in the any stays valid after ItemWith returns; the tests never
    // read the variable itself.
    static int variable = 0;
    return ParameterItem("_setting", boost::any(&variable), descriptor);
}

// A number outside a bound the descriptor names; a text that is no number is left to the
// convertor, and a descriptor without bounds, or with "other=no-limits", takes anything.
TEST(ParameterItemTest, OutsideRangeIsANumberBeyondANamedBound)
{
    // Both bounds are inclusive: 0.3 and 150 pass, while 0.01, 150.5, nan and either infinity
    // count as outside. Bound keys match in any case and with spaces around them. A bound that is
    // missing or unreadable ("min=nan", "min=one") limits nothing on that side. Texts that are not
    // numbers ("fast", "") are never outside.
    const struct {
        const char* descriptor;
        const char* text;
        bool outside;
    } cases[] = {
        {"min=0.3, max=150", "30", false},
        {"min=0.3, max=150", "0.3", false},
        {"min=0.3, max=150", "150", false},
        {"min=0.3, max=150", "0.01", true},
        {"min=0.3, max=150", "150.5", true},
        {"min=0.3, max=150", "1e-12", true},
        {"min=0.3, max=150", "-5", true},
        {"min=0.3, max=150", "nan", true},
        {"min=0.3, max=150", "inf", true},
        {"min=0.3, max=150", "-inf", true},
        {"min=0.3, max=150", "fast", false},
        {"min=0.3, max=150", "", false},
        {"MIN = 1 , Max = 60", "61", true},
        {"max=10", "-1e300", false},
        {"min=1", "1e300", false},
        {"min=1", "inf", true},
        {"min=0, max=10, other=no-limits", "1e6", false},
        {"min=+2, max=5", "1", true},
        {"min=nan, max=5", "-1e300", false},
        {"min=one", "nan", false},
        {"", "nan", false},
        {"type=hidden", "-inf", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ItemWith(c.descriptor).IsOutsideRange(c.text), c.outside) << c.descriptor << " " << c.text;
}

// A list's range is its indices: "set", the settings files and the pipeline files refuse a
// number that is no index of it. IsOutsideList judges a list alone.
TEST(ParameterItemTest, OutsideRangeIsNoIndexOfAList)
{
    // Five items, so the valid indices are 0 to 4.
    const char* const kTypes = "items=[Binary][Binary Inverted][Truncated][To Zero][To Zero Inverted]";
    // outside_range covers both bounds and lists, while outside_list looks only at a list. So
    // "min=0, max=10" with 11 is outside the range but not outside any list. When bounds and items
    // are both given, the list decides: 5 lies within 0..10 but is no index of [a][b].
    // "other=no-limits" does not lift the list check, and the unclosed "items=[open" names no
    // list.
    const struct {
        const char* descriptor;
        const char* text;
        bool outside_range;
        bool outside_list;
    } cases[] = {
        {kTypes, "0", false, false},
        {kTypes, "4", false, false},
        {kTypes, "5", true, true},
        {kTypes, "8", true, true},
        {kTypes, "16", true, true},
        {kTypes, "24", true, true},
        {kTypes, "-1", true, true},
        {kTypes, "nan", true, true},
        {kTypes, "1e300", true, true},
        {kTypes, "Binary", false, false},
        {kTypes, "", false, false},
        {"items=[Frame number]", "1", true, true},
        {"items=[Frame number]", "0", false, false},
        {"min=0, max=10", "11", true, false},
        {"min=0, max=10,items=[a][b]", "5", true, true},
        {"other=no-limits,items=[a][b]", "2", true, true},
        {"items=[open", "7", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.descriptor) + " " + c.text);
        EXPECT_EQ(ItemWith(c.descriptor).IsOutsideRange(c.text), c.outside_range);
        EXPECT_EQ(ItemWith(c.descriptor).IsOutsideList(c.text), c.outside_list);
    }
    // The list reason states the index span, here 0 to 4 for five items, and repeats the whole
    // descriptor. The bound reason is "outside " followed by the descriptor.
    EXPECT_EQ(ItemWith(kTypes).OutsideRangeReason(),
              std::string("no index of its list, 0 to 4, in ") + kTypes);
    EXPECT_EQ(ItemWith("min=0, max=10").OutsideRangeReason(), "outside min=0, max=10");
}

struct ItemsCase {
    std::string descriptor;
    std::vector<std::string> items;
};

TEST(ParameterItemTest, ItemLists)
{
    // Only the lowercase key "items" is read. Text between closing and opening brackets is skipped
    // ("[a]x[b]"), "[[HSV]" yields "HSV", "[a]=[b]" stops after "a", and an unclosed bracket
    // yields nothing.
    const std::vector<ItemsCase> cases = {
        {"type=hidden", {}},
        {"Items=[BGR][RGB]", {}},
        {"items=[BGR][RGB][[HSV][Grey]", {"BGR", "RGB", "HSV", "Grey"}},
        {"items=[8 bits][16 bits][32 bits float][64 bit float]",
         {"8 bits", "16 bits", "32 bits float", "64 bit float"}},
        {"type=edit, items=[a][b]", {}},
        {"type=edit,items=[a]x[b]", {"a", "b"}},
        {"items", {}},
        {"items=[a]=[b]", {"a"}},
        {"items=[open", {}},
    };
    for (const ItemsCase& c : cases)
        EXPECT_EQ(ItemWith(c.descriptor).GetItems(), c.items) << c.descriptor;
}

TEST(ParameterItemTest, DescriptorValues)
{
    // The value comes back lowercased ("File_Path" gives "file_path"). The key matches despite
    // case and spaces, a missing key gives "", and empty entries between commas are passed over.
    EXPECT_EQ(ItemWith("type=dir_path").GetDescriptorValue("type"), "dir_path");
    EXPECT_EQ(ItemWith("min=0, max=255").GetDescriptorValue("type"), "");
    EXPECT_EQ(ItemWith("Type = File_Path").GetDescriptorValue("type"), "file_path");
    EXPECT_EQ(ItemWith("other, type=label").GetDescriptorValue("type"), "label");
    EXPECT_EQ(ItemWith("min=1,,other=odd").GetDescriptorValue("other"), "odd");
}

TEST(ParameterItemTest, TypeNamesAreReadable)
{
    int plain = 0;
    ThreadSafeVariable<int> safe{0};
    // The pointer type is spelled as written in code, template arguments included, and an empty
    // any reports "void".
    EXPECT_EQ(ParameterItem("a", boost::any(&plain), "").GetTypeName(), "int*");
    EXPECT_EQ(ParameterItem("b", boost::any(&safe), "").GetTypeName(), "ThreadSafeVariable<int>*");
    EXPECT_EQ(ParameterItem("c", boost::any(), "").GetTypeName(), "void");
}

TEST(ParameterItemTest, CopiesPointAtTheSameVariable)
{
    ThreadSafeVariable<int> variable{1};
    const ParameterItem first("_v", boost::any(&variable), "min=0");
    ParameterItem copy(first);
    // Setting through the copy's pointer shows up through the original's, so copying keeps the
    // same variable address.
    boost::any_cast<ThreadSafeVariable<int>*>(copy.value)->Set(5);
    EXPECT_EQ(boost::any_cast<ThreadSafeVariable<int>*>(first.value)->Get(), 5);
    EXPECT_EQ(copy.name, "_v");
    EXPECT_EQ(copy.descriptor, "min=0");
}

TEST(ParameterItemTest, DestroyedSignalIsMadeOnceAndSharedWithCopies)
{
    int variable = 0;
    std::vector<const ParameterItem*> destroyed;
    // Allocated on the heap so the test decides when the original is destroyed, after the copy.
    auto* item = new ParameterItem("_v", boost::any(&variable), "");
    ParameterItem::DestroyedSignal& signal = item->GetDestroyedSignal();
    // Every call returns the same signal object, so it is made once per item.
    EXPECT_EQ(&signal, &item->GetDestroyedSignal());
    signal.connect([&destroyed](ParameterItem* gone) { destroyed.push_back(gone); });

    const ParameterItem* copy_address = nullptr;
    {
        // The copy's destruction fires the handler connected on the original, so copies share that
        // signal. The expected order is therefore the copy first, then the item.
        ParameterItem copy(*item);
        copy_address = &copy;
    }
    const ParameterItem* item_address = item;
    delete item;
    ASSERT_EQ(destroyed.size(), 2u);
    EXPECT_EQ(destroyed[0], copy_address);
    EXPECT_EQ(destroyed[1], item_address);
}

}  // namespace
