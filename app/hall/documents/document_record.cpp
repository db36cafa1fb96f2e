/*
 * Makes library records from two sources, the server's list and a picture just picked; fields a
 * source does not supply keep their defaults.
 */
#include "app/hall/documents/document_record.h"

#include "app/hall/hall_records.h"
#include "platform/value/value.h"

std::vector<std::shared_ptr<DocumentRecord>> DocumentRecord::listFromReply(const platform::Value& data) {
    std::vector<std::shared_ptr<DocumentRecord>> list;
    for (const auto& element : HallRecords::records(data)) {
        auto record = std::make_shared<DocumentRecord>();
        record->guid = HallRecords::text(element, "F_GUID");
        record->url = HallRecords::text(element, "ZJURL");
        record->name = HallRecords::text(element, "ZJHPWMC");
        list.push_back(std::move(record));
    }
    return list;
}

// guid and url stay empty here; the identifier is filled in when the upload is answered.
std::shared_ptr<DocumentRecord> DocumentRecord::upload(ui::ImagePtr picture) {
    auto record = std::make_shared<DocumentRecord>();
    record->localImage = std::move(picture);
    record->uploading = true;
    return record;
}
