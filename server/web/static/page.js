// The page for browsers: it opens with the data the service put into it, draws everything with
// textContent only (every text from the service is data, never markup) and follows the event
// stream, so a new draw shows without a reload. A watchdog on the stream's heartbeats notices a
// link that died without a word; the page then says so, reopens the stream and catches up.
'use strict';

// The window's own words while the draw is due.
const DRAW_DUE = '正在开奖……';
const PERIODS_KEY = 'k3.formulaPeriods';
const DRAW_COUNT_KEY = 'k3.statisticsDraws';
const DRAW_COUNTS = [50, 100, 200, 500];
const RECONNECT_MS = 2000;
const SVG = 'http://www.w3.org/2000/svg';

const byId = (id) => document.getElementById(id);
let draws = null;
let statistics = null;
let events = null;
let lastEventId = '';
let loadsStarted = 0;
// The service's clock minus this one, from the heartbeats, for the countdown.
let clockOffsetMs = 0;
// The heartbeats' period as the service names it; silence for twice as long is a dead link.
let heartbeatMs = 15000;
let watchdog = 0;

function setText(id, text) {
  byId(id).textContent = text;
}

// A read of the API that names the draws the page knows of (the event id), when it knows them:
// after an event, a cache in front of the service (nginx keeps the API for a few seconds) has
// not seen the address yet, so it cannot answer with the draws from before the event.
function apiPath(path, eventId) {
  if (!eventId) return path;
  return path + (path.includes('?') ? '&' : '?') + 'event=' + encodeURIComponent(eventId);
}

async function getJson(url) {
  // The browser asks again with If-None-Match; an unchanged reply costs a 304.
  const reply = await fetch(url, { cache: 'no-cache' });
  if (!reply.ok) throw new Error(url + ': ' + reply.status);
  return reply.json();
}

function chosenPeriods() {
  const saved = Number(localStorage.getItem(PERIODS_KEY));
  return saved >= 1 && saved <= 3 ? saved : 3;
}

function chosenDrawCount() {
  const saved = Number(localStorage.getItem(DRAW_COUNT_KEY));
  return DRAW_COUNTS.includes(saved) ? saved : DRAW_COUNTS[0];
}

// "MM：SS" as the window writes it, by the service's clock; the due text once the time has come.
function countdownText(next) {
  if (!next) return DRAW_DUE;
  const left = Math.floor(next.at - (Date.now() + clockOffsetMs) / 1000);
  if (left < 0) return DRAW_DUE;
  const two = (n) => (n < 10 ? '0' : '') + n;
  return two(Math.floor(left / 60)) + '：' + two(left % 60);
}

function showCountdown() {
  setText('countdown', countdownText(draws && draws.next));
}

// 大小 (a sum above 10 is 大), 单双 of the sum, and the dice's pattern by the game's names.
function drawKind(dice, sum) {
  const [a, b, c] = dice.map(Number).sort((x, y) => x - y);
  let pattern = '三不同号';
  if (a === c) pattern = '三同号';
  else if (a === b || b === c) pattern = '二同号';
  else if (b === a + 1 && c === b + 1) pattern = '三连号';
  return [sum > 10 ? '大' : '小', sum % 2 ? '单' : '双', pattern].join(' ');
}

function row(cells) {
  const tr = document.createElement('tr');
  for (const cell of cells) {
    const td = document.createElement('td');
    td.textContent = cell === null || cell === undefined ? '' : String(cell);
    tr.appendChild(td);
  }
  return tr;
}

function showDraws() {
  const newest = draws.newest;
  setText('newest-period', newest ? newest.period : '—');
  setText('newest-time', newest ? newest.drawTime : '');
  const dice = newest ? newest.numbers.split(',') : [];
  for (let i = 0; i < 3; ++i) setText('die' + (i + 1), dice[i] || '?');
  const known = newest && newest.sum !== null && dice.length === 3;
  setText('newest-sum', known ? String(newest.sum) : '—');
  setText('newest-kind', known ? drawKind(dice, newest.sum) : '');
  setText('next-period', draws.next ? draws.next.period : '—');
  showCountdown();
  const body = byId('draws');
  body.replaceChildren(...draws.draws.map((d) => row([d.period, d.numbers, d.sum])));
}

function showPlan(plan) {
  setText('plan', plan.box);
  setText('plan-note', plan.note);
  const f = plan.figures;
  const cells = [f.total, f.hits, f.misses, f.rate + '%', f.longestHits, f.longestMisses, f.current];
  byId('figures').replaceChildren(...row(cells).childNodes);
  byId('export-plan').setAttribute('href', '/api/plan.csv?periods=' + plan.periods);
}

function svg(name, attributes) {
  const element = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, String(value));
  return element;
}

// Sums (3 to 18) on the left scale, the chosen number's omission on the right, oldest at the
// left; the colours come from the style sheet, so that they follow a dark theme.
function drawChart() {
  const chart = byId('chart');
  chart.replaceChildren();
  if (!statistics || statistics.sums.length === 0) return;
  const width = 340, height = 190, left = 26, right = 26, top = 10, bottom = 20;
  const number = Number(byId('chart-number').value);
  const gaps = statistics.omissionSeries[number - 1];
  const most = Math.max(1, ...gaps);
  const count = statistics.sums.length;
  const x = (i) => left + (count > 1 ? (i * (width - left - right)) / (count - 1) : (width - left - right) / 2);
  const ySum = (s) => top + ((18 - s) * (height - top - bottom)) / 15;
  const yGap = (g) => top + ((most - g) * (height - top - bottom)) / most;
  for (const s of [3, 10.5, 18]) {
    chart.appendChild(svg('line', { x1: left, y1: ySum(s), x2: width - right, y2: ySum(s), class: 'grid' }));
  }
  const label = (text, attributes) => {
    const t = svg('text', attributes);
    t.textContent = text;
    chart.appendChild(t);
  };
  label('18', { x: 2, y: ySum(18) + 4 });
  label('3', { x: 2, y: ySum(3) + 4 });
  label(String(most), { x: width - right + 4, y: yGap(most) + 4, class: 'gaps' });
  label('0', { x: width - right + 4, y: yGap(0) + 4, class: 'gaps' });
  label(statistics.periods[0], { x: left, y: height - 4 });
  label(statistics.periods[count - 1], { x: width - right, y: height - 4, 'text-anchor': 'end' });
  const points = (values, y) => values.map((v, i) => x(i).toFixed(1) + ',' + y(v).toFixed(1)).join(' ');
  chart.appendChild(svg('polyline', { points: points(gaps, yGap), class: 'gaps' }));
  chart.appendChild(svg('polyline', { points: points(statistics.sums, ySum), class: 'sums' }));
}

function showStatistics() {
  setText('stat-note', statistics.note);
  byId('omissions').replaceChildren(
    ...statistics.omissions.map((o) => row([o.number, o.current, o.longest, o.average.toFixed(2), o.appearances])));
  drawChart();
}

function getPlan(eventId) {
  return getJson(apiPath('/api/plan?periods=' + chosenPeriods(), eventId));
}

async function loadPlan() {
  showPlan(await getPlan(lastEventId));
}

// The statistics and the history's CSV over the chosen number of draws.
function getStatistics(eventId) {
  const count = chosenDrawCount();
  byId('export-draws').setAttribute('href', apiPath('/api/draws.csv?draws=' + count, eventId));
  return getJson(apiPath('/api/statistics?draws=' + count, eventId));
}

async function loadStatistics() {
  statistics = await getStatistics(lastEventId);
  showStatistics();
}

// Everything again: after each event (named by eventId) and when the link is lost (then the
// service worker answers with the last replies it kept).
async function loadAll(eventId) {
  const load = ++loadsStarted;
  const [newDraws, plan, newStatistics] = await Promise.all([
    getJson(apiPath('/api/draws', eventId)), getPlan(eventId), getStatistics(eventId)]);
  // A load started later (after a newer event) shows its draws, not these.
  if (load !== loadsStarted) return;
  draws = newDraws;
  statistics = newStatistics;
  lastEventId = draws.id;
  showDraws();
  showPlan(plan);
  showStatistics();
}

function connectionLost() {
  return !byId('connection').hidden;
}

function setConnected(connected) {
  byId('connection').hidden = connected;
}

function reload(eventId) {
  loadAll(eventId).catch(() => setConnected(false));
}

// Any word from the stream shows the link alive; silence for two heartbeats reopens it.
function armWatchdog() {
  clearTimeout(watchdog);
  watchdog = setTimeout(() => {
    setConnected(false);
    openEvents();
  }, 2 * heartbeatMs);
}

// Named after the draws the page shows, so that a draw made before the stream opened is sent at once.
function openEvents() {
  if (events) events.close();
  events = new EventSource('/events?last=' + encodeURIComponent(lastEventId));
  armWatchdog();
  events.addEventListener('open', () => {
    setConnected(true);
    armWatchdog();
  });
  events.addEventListener('heartbeat', (event) => {
    const beat = JSON.parse(event.data);
    clockOffsetMs = beat.at - Date.now();
    heartbeatMs = beat.every * 1000;
    armWatchdog();
  });
  events.addEventListener('draws', (event) => {
    armWatchdog();
    if (event.lastEventId !== lastEventId) reload(event.lastEventId);
  });
  events.addEventListener('error', () => {
    // Once per loss: the last replies kept by the service worker may be newer than the page.
    if (!connectionLost()) reload();
    setConnected(false);
    // A refused reconnection (a proxy's 502) ends the stream for good: open another.
    if (events.readyState === EventSource.CLOSED) setTimeout(openEvents, RECONNECT_MS);
  });
}

async function copyPlan() {
  const text = byId('plan').textContent;
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    // Without a secure context there is no clipboard API; the selected text is copied instead.
    const range = document.createRange();
    range.selectNodeContents(byId('plan'));
    const selection = window.getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
    document.execCommand('copy');
  }
  setText('copied', '已复制');
  setTimeout(() => setText('copied', ''), 2000);
}

// The box shows its newest lines (the waiting prediction last); one tap shows them all.
function togglePlanLines() {
  const all = byId('plan').classList.toggle('all');
  byId('plan-all').setAttribute('aria-expanded', String(all));
}

// The data the page came with: the draws, the plan of 3 formula periods and the statistics of
// 50 draws; a player who chose otherwise gets the chosen ones fetched.
function showFirst() {
  const first = JSON.parse(byId('first').textContent);
  draws = first.draws;
  lastEventId = draws.id;
  showDraws();
  if (first.plan.periods === chosenPeriods()) showPlan(first.plan);
  else loadPlan().catch(() => setConnected(false));
  if (chosenDrawCount() === DRAW_COUNTS[0]) {
    statistics = first.statistics;
    showStatistics();
  } else {
    loadStatistics().catch(() => setConnected(false));
  }
}

function start() {
  byId('periods').value = String(chosenPeriods());
  byId('periods').addEventListener('change', (event) => {
    localStorage.setItem(PERIODS_KEY, event.target.value);
    loadPlan().catch(() => setConnected(false));
  });
  byId('stat-draws').value = String(chosenDrawCount());
  byId('stat-draws').addEventListener('change', (event) => {
    localStorage.setItem(DRAW_COUNT_KEY, event.target.value);
    loadStatistics().catch(() => setConnected(false));
  });
  byId('chart-number').addEventListener('change', drawChart);
  byId('copy').addEventListener('click', copyPlan);
  byId('plan-all').addEventListener('click', togglePlanLines);
  setInterval(showCountdown, 250);
  showFirst();
  openEvents();
  // The worker keeps the page and its last replies for a visit without the service; a browser
  // that refuses it (a private window) shows the page as before, only not offline.
  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => navigator.serviceWorker.register('/sw.js').catch(() => {}));
  }
}

start();
