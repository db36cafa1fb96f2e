/*
 * Hands out the one holder, created on first use.
 */
#include "app/contacts/groups/public_groups/object_weak_container.h"

ObjectWeakContainer& ObjectWeakContainer::sharedInstance() {
    static ObjectWeakContainer container;
    return container;
}
