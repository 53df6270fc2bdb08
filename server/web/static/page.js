// The page for browsers: reads the service's JSON API, draws it with textContent only (every
// text from the service is data, never markup) and follows the event stream, so a new draw shows
// without a reload. A lost stream is reported and reopened; the page then reads everything again.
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

// "MM：SS" as the window writes it; the due text once the time has come.
function countdownText(next) {
  if (!next) return DRAW_DUE;
  const left = Math.floor(next.at - Date.now() / 1000);
  if (left < 0) return DRAW_DUE;
  const two = (n) => (n < 10 ? '0' : '') + n;
  return two(Math.floor(left / 60)) + '：' + two(left % 60);
}

function showCountdown() {
  setText('countdown', countdownText(draws && draws.next));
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
  const dice = newest ? newest.numbers.split(',') : [];
  for (let i = 0; i < 3; ++i) setText('die' + (i + 1), dice[i] || '?');
  setText('newest-sum', newest && newest.sum !== null ? String(newest.sum) : '—');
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

// Sums (3 to 18) on the left scale, the chosen number's omission on the right, oldest at the left.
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
    chart.appendChild(svg('line', { x1: left, y1: ySum(s), x2: width - right, y2: ySum(s), stroke: '#eadfc4' }));
  }
  const label = (text, attributes) => {
    const t = svg('text', Object.assign({ 'font-size': 10 }, attributes));
    t.textContent = text;
    chart.appendChild(t);
  };
  label('18', { x: 2, y: ySum(18) + 4 });
  label('3', { x: 2, y: ySum(3) + 4 });
  label(String(most), { x: width - right + 4, y: yGap(most) + 4, fill: '#2a6fb0' });
  label('0', { x: width - right + 4, y: yGap(0) + 4, fill: '#2a6fb0' });
  label(statistics.periods[0], { x: left, y: height - 4 });
  label(statistics.periods[count - 1], { x: width - right, y: height - 4, 'text-anchor': 'end' });
  const points = (values, y) => values.map((v, i) => x(i).toFixed(1) + ',' + y(v).toFixed(1)).join(' ');
  chart.appendChild(svg('polyline', { points: points(gaps, yGap), fill: 'none', stroke: '#2a6fb0', 'stroke-width': 1.2 }));
  chart.appendChild(svg('polyline', { points: points(statistics.sums, ySum), fill: 'none', stroke: '#b22', 'stroke-width': 1.5 }));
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

// Everything again: at the start, after each event (named by eventId) and after a reconnection.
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

function setConnected(connected) {
  byId('connection').hidden = connected;
}

function reload(eventId) {
  loadAll(eventId).catch(() => setConnected(false));
}

// Named after the draws the page shows, so that a draw made before the stream opened is sent at once.
function openEvents() {
  if (events) events.close();
  events = new EventSource('/events?last=' + encodeURIComponent(lastEventId));
  events.addEventListener('open', () => {
    setConnected(true);
    reload();
  });
  events.addEventListener('draws', (event) => {
    if (event.lastEventId !== lastEventId) reload(event.lastEventId);
  });
  events.addEventListener('error', () => {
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
  setInterval(showCountdown, 250);
  loadAll()
    .catch(() => setConnected(false))
    .finally(openEvents);
}

start();
