// The writer role is asked for at every look, so that a service takes it within a poll period of
// the writer's connection ending; the new writer goes on from the newest stored draw.
#include "server/feed/draw_ticker.h"

#include "server/feed/draw_feed.h"
#include "server/store/draw_watch.h"

namespace k3 {

DrawTicker::DrawTicker(DrawFeed& feed, DrawWatch& watch, bool writes,
                       std::function<void(const TickerNews&)> onNews)
    : m_feed(feed), m_watch(watch), m_writes(writes), m_onNews(std::move(onNews)) {}

DrawTicker::~DrawTicker() { stop(); }

void DrawTicker::start() {
    if (!m_thread.joinable()) {
        m_stopping = false;
        m_thread = std::thread([this] { run(); });
    }
}

void DrawTicker::stop() {
    m_stopping = true;
    m_watch.wake();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void DrawTicker::run() {
    while (!m_stopping) {
        const bool storeChanged = m_watch.waitForChange(kPollPeriod);
        if (m_stopping) {
            break;
        }
        const TickerNews news = look(storeChanged);
        if ((news.changed > 0 || news.roleChanged) && m_onNews) {
            m_onNews(news);
        }
    }
}

TickerNews DrawTicker::look(bool storeChanged) {
    TickerNews news;
    {
        // The watch asks the same database: a question that hangs there is a store that does
        // not answer.
        const StoreHealth::Call call(m_feed.health());
        news.writes = m_watch.holdsWriterRole();
    }
    news.roleChanged = news.writes != m_writes;
    m_writes = news.writes;
    news.changed = m_feed.look(news.writes, storeChanged || news.roleChanged);
    // The health's own changes (a store that stopped answering) are logged as they are seen.
    m_feed.health().state();
    return news;
}

}  // namespace k3
