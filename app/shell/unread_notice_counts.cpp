#include "app/account/city_server_reply.h"
#include "app/common/model_text.h"
#include "app/shell/unread_notices.h"

UnreadNoticeCounts readUnreadNoticeCounts(const CityServerReply& reply) {
    return {modelText(reply.root(), "model.readnum"), modelText(reply.root(), "model.replyNum")};
}
