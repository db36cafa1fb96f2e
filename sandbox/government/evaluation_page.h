#pragma once

#include "sandbox/core/request.h"

namespace sandbox::government {

// "/web/gov/evaluate.html" of both web servers: GET shows the query the
// hall filled in and a rating form that posts back; POST answers with the
// rating taken.
Reply evaluationPage(const Request& request);
Reply evaluationAnswer(const Request& request);

}  // namespace sandbox::government
