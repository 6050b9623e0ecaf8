// Lists and arrays of pointers.
#include "list.h"

#include <gtest/gtest.h>

#include <vector>

// Follows next from first and collects each item's data in list order.
static std::vector<void *> walk(VorlList *list)
{
    std::vector<void *> out;
    for (VorlListItem *item = list->first; item; item = item->next)
        out.push_back(item->data);
    return out;
}

// Follows prev from last and inserts each item's data at the front, so a list whose prev links
// agree with its next links gives the same vector as walk.
static std::vector<void *> walk_back(VorlList *list)
{
    std::vector<void *> out;
    for (VorlListItem *item = list->last; item; item = item->prev)
        out.insert(out.begin(), item->data);
    return out;
}

// These only serve as three distinct addresses to store as data.
static int a, b, c;

TEST(List, AddingToNoListCreatesIt)
{
    VorlList *list = nullptr;
    // The list pointer is null, so the first add creates the list; with one item, first and last
    // are the same item.
    vorl_list_add_data(&list, &a);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 1);
    EXPECT_EQ(list->first, list->last);
    vorl_list_add_data(&list, &b);
    EXPECT_EQ(walk(list), (std::vector<void *>{&a, &b}));
    EXPECT_EQ(walk_back(list), walk(list));
    vorl_list_destroy(list);
}

TEST(List, RemovingTheOnlyItemKeepsTheList)
{
    VorlList *list = nullptr;
    vorl_list_add_data(&list, &a);
    // Removing the last item leaves an empty list object with count 0 and null ends, so it still
    // has to be destroyed.
    vorl_list_remove_data(&list, &a);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(list->first, nullptr);
    EXPECT_EQ(list->last, nullptr);
    vorl_list_destroy(list);
}

TEST(List, RemoveDataTakesOnlyTheFirstMatch)
{
    VorlList *list = nullptr;
    // a goes in twice; the first removal below takes only the earlier a, which leaves b, a, c.
    for (void *p : {(void *)&a, (void *)&b, (void *)&a, (void *)&c})
        vorl_list_add_data(&list, p);
    vorl_list_remove_data(&list, &a);
    EXPECT_EQ(walk(list), (std::vector<void *>{&b, &a, &c}));
    EXPECT_EQ(walk_back(list), walk(list));
    vorl_list_remove_data(&list, &a);
    // Once a is gone, a removal finds no match and leaves both the items and the count unchanged.
    vorl_list_remove_data(&list, &a); // no longer there: nothing happens
    EXPECT_EQ(walk(list), (std::vector<void *>{&b, &c}));
    EXPECT_EQ(list->count, 2);

    VorlList *none = nullptr;
    // Removing from a null list keeps it null and creates nothing.
    vorl_list_remove_data(&none, &a);
    EXPECT_EQ(none, nullptr);
    vorl_list_destroy(list);
}

TEST(List, LoopCanRemoveTheItemItStandsOn)
{
    // Unlinking leaves the item's own links, so a loop steps on through next.
    VorlList *list = nullptr;
    for (void *p : {(void *)&a, (void *)&b, (void *)&c})
        vorl_list_add_data(&list, p);
    std::vector<void *> visited;
    VorlListItem *removed = nullptr;
    // The item removed inside the loop keeps its own next link, so item = item->next still reaches
    // c after b is unlinked.
    for (VorlListItem *item = list->first; item; item = item->next) {
        visited.push_back(item->data);
        if (item->data == &b) {
            vorl_list_remove_item(list, item);
            removed = item;
        }
    }
    EXPECT_EQ(visited, (std::vector<void *>{&a, &b, &c}));
    EXPECT_EQ(walk(list), (std::vector<void *>{&a, &c}));
    EXPECT_EQ(walk_back(list), walk(list));
    EXPECT_EQ(list->count, 2);
    // The test frees the unlinked item itself, after the loop has stopped reading it.
    free(removed);
    vorl_list_destroy(list);
}

TEST(List, InsertItemAppendsTheCallersItem)
{
    VorlList list = {};
    // second starts with stale links that point at first; insertion must overwrite them, giving
    // next null and prev the old last item.
    VorlListItem first = {&a, nullptr, nullptr}, second = {&b, &first, &first}; // stale links
    vorl_list_insert_item(&list, &first);
    vorl_list_insert_item(&list, &second);
    EXPECT_EQ(second.next, nullptr);
    EXPECT_EQ(second.prev, &first);
    EXPECT_EQ(walk(&list), (std::vector<void *>{&a, &b}));
    // Removing the head makes second the new first and clears its prev link.
    vorl_list_remove_item(&list, &first);
    EXPECT_EQ(list.first, &second);
    EXPECT_EQ(second.prev, nullptr);
}

TEST(Array, AddingToNoArrayCreatesItInOrder)
{
    VorlArray *array = nullptr;
    // The first add creates the array; get_nth then returns the items in the order they were
    // added.
    vorl_array_add(&array, &a);
    vorl_array_add(&array, &b);
    vorl_array_add(&array, &c);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->count, 3);
    EXPECT_EQ(vorl_array_get_nth(array, 0), &a);
    EXPECT_EQ(vorl_array_get_nth(array, 1), &b);
    EXPECT_EQ(vorl_array_get_nth(array, 2), &c);
    vorl_array_destroy(array);
}
