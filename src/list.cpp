// Lists and arrays of pointers.
#include "list.h"

#include <cstdlib>

void vorl_list_insert_item(VorlList *list, VorlListItem *item)
{
    // The item becomes the new tail, so it has no successor; on an empty list (no last) it is also
    // the head.
    item->next = nullptr;
    item->prev = list->last;
    if (list->last)
        list->last->next = item;
    else
        list->first = item;
    list->last = item;
    list->count++;
}

void vorl_list_add_data(VorlList **list, void *data)
{
    // The calloc'd list starts with count 0 and null first and last, which insert_item treats as
    // empty.
    if (!*list)
        *list = (VorlList *)calloc(1, sizeof(VorlList));
    VorlListItem *item = (VorlListItem *)calloc(1, sizeof(VorlListItem));
    item->data = data;
    vorl_list_insert_item(*list, item);
}

void vorl_list_remove_item(VorlList *list, VorlListItem *item)
{
    // An item at either end has a null link, so the list's first or last takes over instead of a
    // neighbour.
    if (item->prev)
        item->prev->next = item->next;
    else
        list->first = item->next;
    if (item->next)
        item->next->prev = item->prev;
    else
        list->last = item->prev;
    list->count--;
}

void vorl_list_remove_data(VorlList **list, void *data)
{
    if (!*list)
        return;
    for (VorlListItem *item = (*list)->first; item; item = item->next) {
        // Only the first match is removed; the return right after free keeps the loop from reading
        // the freed item's next.
        if (item->data == data) {
            vorl_list_remove_item(*list, item);
            free(item);
            return;
        }
    }
}

void vorl_list_destroy(VorlList *list)
{
    if (!list)
        return;
    VorlListItem *item = list->first;
    while (item) {
        // The successor is read before the item is freed; the data pointers themselves are not
        // freed.
        VorlListItem *next = item->next;
        free(item);
        item = next;
    }
    free(list);
}

void vorl_array_add(VorlArray **array, void *data)
{
    if (!*array)
        *array = (VorlArray *)calloc(1, sizeof(VorlArray));
    VorlArray *a = *array;
    // Arrays are built once while loading: one more slot per add is enough.
    a->data = (void **)realloc(a->data, sizeof(void *) * (a->count + 1));
    a->data[a->count++] = data;
}

void *vorl_array_get_nth(VorlArray *array, int index)
{
    return array->data[index];
}

void vorl_array_destroy(VorlArray *array)
{
    if (!array)
        return;
    free(array->data);
    free(array);
}
