// Untyped containers: a doubly linked list of pointers and a growable array
// of pointers. Neither owns its elements. Both are created on first add
// through the address of the owner's pointer, so a missing container and an
// empty one are both ordinary states.
#pragma once

struct VorlListItem {
    void *data;
    VorlListItem *next;
    VorlListItem *prev;
};

struct VorlList {
    int count;
    VorlListItem *first;
    VorlListItem *last;
};

struct VorlArray {
    int count;
    void **data;
};

// Lists
void vorl_list_add_data(VorlList **list, void *data);          // creates the list on first use, appends
void vorl_list_insert_item(VorlList *list, VorlListItem *item); // appends an item the caller allocated
void vorl_list_remove_item(VorlList *list, VorlListItem *item); // unlinks; the item keeps its next and prev
void vorl_list_remove_data(VorlList **list, void *data);        // frees the first item holding data
void vorl_list_destroy(VorlList *list);                         // frees every item and the list

// Arrays
void vorl_array_add(VorlArray **array, void *data);   // creates the array on first use, appends
void *vorl_array_get_nth(VorlArray *array, int index); // 0 .. count - 1
void vorl_array_destroy(VorlArray *array);             // frees the slots and the array
