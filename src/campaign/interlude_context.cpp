/*
 * Resets the static hand-over fields; the test reset goes through the payout reset, then empties
 * both node ids.
 */
#include "src/campaign/interlude_context.hpp"

void InterludeContext::clear_payout() {
    payout_darics = 0;
    payout_pages = 0;
    payout_first_clear = false;
    freed_this_run.clear();
    pending_khalat.clear();
}

void InterludeContext::reset_for_tests() {
    clear_payout();
    embark_node_id.clear();
    pending_pennant_id.clear();
}
