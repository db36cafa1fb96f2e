// The bicycle-rental back office's record page: a rider's rentals, newest
// first, as an HTML list ("/morlask/bike.php?s=/home/BikeLendRevert/
// revertBike/phone/PHONE"). Every value is escaped into the page. Resident
// 10001 has three rentals, 10002 five.
#include <string>
#include <string_view>

#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/html_page.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"
#include "sandbox/core/servers.h"

namespace sandbox::bike {

namespace {

// Times are stored as text in the form "2026-12-14 08:12:05". With every part zero-padded,
// comparing the strings compares the times, so lent_at can be sorted without parsing. The index
// has phone first and lent_at second, matching the record page's filter and its sort order.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS bike_rentals (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    phone TEXT NOT NULL,
    lent_at TEXT NOT NULL,
    lent_station TEXT NOT NULL,
    returned_at TEXT NOT NULL,
    returned_station TEXT NOT NULL,
    fee TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS bike_rentals_phone ON bike_rentals (phone, lent_at);
)";

// The closing slash belongs to the prefix, so that what remains after it is the phone alone.
constexpr std::string_view kRecordsPath = "/home/BikeLendRevert/revertBike/phone/";

struct Rental {
    const char* lentAt;
    const char* lentStation;
    const char* returnedAt;
    const char* returnedStation;
    const char* fee;
};

// The table has no unique key besides its own id, so a second run on the same database would
// insert all eight rentals again.
void seedRentals(Context& context) {
    const Rental linxiao[] = {
        {"2026-12-14 08:12:05", "阳光花园东门", "2026-12-14 08:31:40", "望舒科技园北", "0.00"},
        {"2026-12-14 18:05:11", "望舒科技园北", "2026-12-14 18:26:02", "阳光花园东门", "0.00"},
        {"2026-12-16 08:09:47", "阳光花园东门", "2026-12-16 09:52:30", "武林广场", "1.00"},
    };
    const Rental zhouyuan[] = {
        {"2026-12-10 07:55:20", "文三路口", "2026-12-10 08:14:09", "武林广场", "0.00"},
        {"2026-12-11 12:30:00", "武林广场", "2026-12-11 12:48:51", "文三路口", "0.00"},
        {"2026-12-13 09:02:33", "文三路口", "2026-12-13 11:40:12", "西湖文化广场", "2.00"},
        {"2026-12-15 17:45:18", "西湖文化广场", "2026-12-15 18:03:44", "文三路口", "0.00"},
        {"2026-12-17 08:01:02", "文三路口", "2026-12-17 08:20:37", "武林广场", "0.00"},
    };
    // `rentals` is a reference to the array itself, which keeps its length for the range loop; a
    // plain pointer would lose it. The generic parameter lets one lambda take both the array of
    // three and the array of five.
    const auto seed = [&context](const char* account, auto& rentals) {
        const auto resident = residentByAccount(context.db, account);
        // The phone is read from the resident's row, so the residents must be in the database
        // before this seed runs; without the row that account simply gets no rentals.
        if (!resident) return;
        for (const auto& rental : rentals)
            context.db.run("INSERT INTO bike_rentals (phone, lent_at, lent_station, returned_at, returned_station, fee) "
                           "VALUES (?, ?, ?, ?, ?, ?)",
                           {resident->phone, rental.lentAt, rental.lentStation, rental.returnedAt,
                            rental.returnedStation, rental.fee});
    };
    seed("10001", linxiao);
    seed("10002", zhouyuan);
}

Reply rentalRecords(const Request& request, Context& context) {
    const std::string route = request.text("s");
    // A search pinned to position 0 can match only at the start, so this is a prefix test. For an
    // `s` of kRecordsPath followed by "555", `phone` becomes "555"; with nothing after the slash
    // it is empty and is still looked up.
    if (route.rfind(kRecordsPath, 0) != 0) return htmlPage("租车记录", "<p>没有这个页面</p>");
    const std::string phone = route.substr(kRecordsPath.size());
    std::string items;
    for (const auto& row : context.db.query(
             "SELECT lent_at, lent_station, returned_at, returned_station, fee FROM bike_rentals WHERE phone = ? "
             "ORDER BY lent_at DESC",
             {phone}))
        items += "<li><p>借车：" + htmlEscaped(row[0].value_or("")) + " " + htmlEscaped(row[1].value_or("")) +
                 "</p><p>还车：" + htmlEscaped(row[2].value_or("")) + " " + htmlEscaped(row[3].value_or("")) +
                 "</p><p>费用：" + htmlEscaped(row[4].value_or("")) + " 元</p></li>";
    const std::string heading = "<h1>租车记录</h1><p>手机号：" + htmlEscaped(phone) + "</p>";
    // No rows is an ordinary answer: the heading with the phone stays, and a sentence takes the
    // place of an empty list.
    if (items.empty()) return htmlPage("租车记录", heading + "<p>暂无租车记录</p>");
    return htmlPage("租车记录", heading + "<ul class=\"rentals\">" + items + "</ul>");
}

}  // namespace

void installRentalRecords(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seedRentals);
    installer.routes(ServerId::Bike).get("/morlask/bike.php", rentalRecords);
}

}  // namespace sandbox::bike
