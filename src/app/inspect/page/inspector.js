// The inspector page: polls the JSON API of the running game a few times a second and shows
// the scene tree, the selected object's fields (editable where the API allows), the map, the
// open views, the Lua modules, the log, the events and the frame times. Every text from the
// game is set as text, never as markup.
'use strict';

const POLL_MS = 400;      // status, tree and the selected object
const SLOW_POLL_MS = 1000; // map, views, Lua modules, log, events, frame times

const state = {
  selected: null,        // id of the selected object
  collapsed: new Set(),  // ids of collapsed tree nodes
  treeText: '',
  objectText: '',
  tab: 'map',
  logAfter: 0,
  eventsAfter: 0,
};

function el(tag, props, ...children) {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(props || {})) {
    if (k === 'class') e.className = v;
    else if (k === 'text') e.textContent = v;
    else if (k.startsWith('on')) e.addEventListener(k.slice(2), v);
    else if (k === 'dataset') Object.assign(e.dataset, v);
    else e.setAttribute(k, v);
  }
  for (const c of children) if (c != null) e.append(c);
  return e;
}

function showMessage(text, error) {
  const m = document.getElementById('message');
  m.textContent = text;
  m.className = 'message' + (error ? ' error' : '');
}

async function getJson(path) {
  const res = await fetch(path, { cache: 'no-store' });
  const body = await res.json();
  if (!res.ok) throw new Error(body.error || res.statusText);
  return body;
}

async function post(path, body) {
  const res = await fetch(path, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  const answer = await res.json();
  if (!res.ok) throw new Error(answer.error || res.statusText);
  return answer;
}

// --- Status and controls ------------------------------------------------------------------

async function pollStatus() {
  const s = await getJson('/api/status');
  const status = document.getElementById('status');
  status.textContent = `frame ${s.frame} · game time ${s.gameTime.toFixed(2)} s · scale ${s.timeScale} · ` +
    `${s.paused ? 'PAUSED' : 'running'} · ${s.scenes.join(', ')}`;
  status.className = 'status' + (s.paused ? ' paused' : '');
  const scale = document.getElementById('timescale');
  if (document.activeElement !== scale) scale.value = s.timeScale;
}

function control(body) {
  post('/api/control', body).then(() => showMessage(`${body.action} queued`), e => showMessage(e.message, true));
}

// --- Tree -------------------------------------------------------------------------------------

function treeNode(n) {
  const li = el('li', { class: 'node' + (n.active ? '' : ' inactive'), dataset: { id: n.id } });
  if (state.collapsed.has(n.id)) li.classList.add('collapsed');
  if (n.id === state.selected) li.classList.add('selected');
  const toggle = el('span', { class: 'toggle', text: n.children.length ? (state.collapsed.has(n.id) ? '▸' : '▾') : '' });
  toggle.addEventListener('click', ev => {
    ev.stopPropagation();
    if (state.collapsed.has(n.id)) state.collapsed.delete(n.id); else state.collapsed.add(n.id);
    state.treeText = '';
    pollTree();
  });
  const label = el('span', { class: 'label', title: `id ${n.id}${n.activeSelf ? '' : ' (inactive)'}` },
    n.name, el('span', { class: 'types', text: n.components.filter(c => c !== 'Transform' && c !== 'RectTransform').join(', ') }));
  label.addEventListener('click', () => select(n.id));
  li.append(toggle, label);
  if (n.children.length) li.append(el('ul', {}, ...n.children.map(treeNode)));
  return li;
}

async function pollTree() {
  const t = await getJson('/api/tree');
  const text = JSON.stringify(t.scenes);
  document.getElementById('tree-info').textContent = `${t.objectCount} objects, frame ${t.completedAtFrame}`;
  if (text === state.treeText) return;
  state.treeText = text;
  const root = el('ul');
  for (const scene of t.scenes) {
    root.append(el('li', { class: 'scene', text: scene.name }), el('li', {}, el('ul', {}, ...scene.objects.map(treeNode))));
  }
  document.getElementById('tree').replaceChildren(root);
}

// --- The selected object ------------------------------------------------------------------

function select(id) {
  state.selected = id;
  state.objectText = '';
  state.treeText = '';
  pollObject();
  pollTree();
}

function link(value) {
  if (value == null) return el('span', { text: 'none' });
  if (value.asset || value.id == null) return el('span', { text: `${value.name} (asset)` });
  const a = el('a', { class: 'ref', text: value.name + (value.component ? ` (${value.component})` : ''), dataset: { id: value.id } });
  a.addEventListener('click', () => select(value.id));
  return a;
}

function edit(body) {
  post('/api/edit', body).then(answer => {
    showMessage(`edit ${answer.command} queued`);
    state.objectText = '';
  }, e => showMessage(e.message, true));
}

function fieldEditor(objectId, component, f) {
  const target = { object: objectId, component: component.index, field: f.name };
  if (f.kind === 'bool') {
    const box = el('input', { type: 'checkbox', dataset: { component: component.index, field: f.name } });
    box.checked = f.value;
    box.addEventListener('change', () => edit({ ...target, value: box.checked }));
    return box;
  }
  const number = f.kind === 'integer' || f.kind === 'number';
  const input = el('input', { type: number ? 'number' : 'text', dataset: { component: component.index, field: f.name } });
  if (f.kind === 'integer') input.step = '1';
  if (f.kind === 'number') input.step = 'any';
  input.value = f.value;
  input.addEventListener('change', () => {
    let value = input.value;
    if (number) {
      value = Number(input.value);
      if (input.value.trim() === '' || !Number.isFinite(value)) {
        showMessage(`'${f.name}' needs a number`, true);
        return;
      }
    }
    edit({ ...target, value });
  });
  return input;
}

function fieldValue(f) {
  if (f.kind === 'ref') return link(f.value);
  if (f.kind === 'list' && Array.isArray(f.value) && f.value.some(v => v && typeof v === 'object' && 'id' in v)) {
    const span = el('span');
    f.value.forEach((v, i) => { if (i) span.append(', '); span.append(link(v)); });
    return span;
  }
  return el('span', { text: JSON.stringify(f.value) });
}

function renderObject(o) {
  const head = el('div', { class: 'object-head' });
  const active = el('input', { type: 'checkbox', id: 'object-active' });
  active.checked = o.activeSelf;
  active.addEventListener('change', () => edit({ object: o.id, active: active.checked }));
  head.append(el('div', {}, el('strong', { text: o.name }), ` · id ${o.id} · scene ${o.scene} · layer ${o.layer} · tag ${o.tag} `),
    el('div', { class: 'path', text: o.path }),
    el('label', {}, active, ' active', o.active || !o.activeSelf ? '' : ' (a parent is inactive)'));
  if (o.parent) head.append(el('div', {}, 'parent ', link(o.parent)));
  const pose = el('table', { class: 'fields' });
  for (const [k, v] of Object.entries(o.pose)) pose.append(el('tr', {}, el('td', { class: 'name', text: k }), el('td', { class: 'value', text: JSON.stringify(v) })));
  const parts = [head, el('div', { class: 'component' }, el('h3', { text: 'pose' }), pose)];
  for (const c of o.components) {
    const title = el('h3', {}, `${c.index} · ${c.type} `);
    if ('enabled' in c) {
      const on = el('input', { type: 'checkbox', dataset: { component: c.index, enabled: '' } });
      on.checked = c.enabled;
      on.addEventListener('change', () => edit({ object: o.id, component: c.index, enabled: on.checked }));
      title.append(el('label', {}, on, ' enabled'));
    }
    const table = el('table', { class: 'fields' });
    for (const f of c.fields) {
      const value = el('td', { class: 'value' }, f.editable ? fieldEditor(o.id, c, f) : fieldValue(f));
      table.append(el('tr', {}, el('td', { class: 'name', text: f.name, title: f.kind }), value));
    }
    parts.push(el('div', { class: 'component', dataset: { type: c.type } }, title, table));
  }
  document.getElementById('object').replaceChildren(...parts);
}

async function pollObject() {
  if (state.selected == null) return;
  const pane = document.getElementById('object');
  // Leave the fields alone while one is being edited.
  if (pane.contains(document.activeElement) && document.activeElement.tagName === 'INPUT' &&
      document.activeElement.type !== 'checkbox') return;
  let o;
  try {
    o = await getJson(`/api/objects/${state.selected}`);
  } catch (e) {
    pane.replaceChildren(el('p', { class: 'hint', text: e.message }));
    state.objectText = '';
    return;
  }
  const text = JSON.stringify(o);
  if (text === state.objectText) return;
  state.objectText = text;
  renderObject(o);
}

// --- Side panes -------------------------------------------------------------------------------

async function pollViews() {
  const v = await getJson('/api/views');
  const [w, h] = v.screen;
  const box = document.getElementById('views');
  const width = box.clientWidth || 360;
  const scale = width / w;
  const parts = [];
  for (const view of v.views) {
    const screen = el('div', { class: 'screen' });
    screen.style.width = `${width}px`;
    screen.style.height = `${h * scale}px`;
    for (const b of view.boxes) {
      const [x, y, bw, bh] = b.rect;
      const d = el('div', { class: 'box' + (b.active ? '' : ' inactive'), title: b.name, text: b.text || '' });
      Object.assign(d.style, { left: `${x * scale}px`, top: `${(h - y - bh) * scale}px`, width: `${bw * scale}px`, height: `${bh * scale}px` });
      d.addEventListener('click', () => select(b.id));
      screen.append(d);
    }
    parts.push(el('h2', { text: view.path }), screen);
  }
  if (!parts.length) parts.push(el('p', { class: 'hint', text: 'No view is open.' }));
  box.replaceChildren(...parts);
}

async function pollLua() {
  const l = await getJson('/api/lua');
  document.getElementById('lua').replaceChildren(...(l.modules.length ? l.modules.map(m => el('li', { text: m })) : [el('li', { text: l.ready ? 'none' : 'the Lua state is not ready' })]));
}

async function pollLines(kind, after, render) {
  const r = await getJson(`/api/${kind}?after=${state[after]}`);
  const list = document.getElementById(kind);
  for (const item of r.items) list.append(render(item));
  while (list.children.length > 200) list.firstChild.remove();
  if (r.items.length) list.scrollTop = list.scrollHeight;
  state[after] = r.next;
}

const logLine = item => el('li', { class: item.type, value: item.n, text: `[${item.type}] ${item.text}` });
const eventLine = item => el('li', { value: item.n, text: `frame ${item.frame} ${item.name} ${JSON.stringify(item.params ?? item.params_text)}` });

async function pollFrames() {
  const f = await getJson('/api/frames');
  const canvas = document.getElementById('frames');
  const ctx = canvas.getContext('2d');
  const ms = f.milliseconds;
  const top = Math.max(0.1, ...ms) * 1.2;
  ctx.clearRect(0, 0, canvas.width, canvas.height);
  if (top > 16.7) {  // a 60 fps frame's time, when the graph reaches it
    const budget = canvas.height - (16.7 / top) * canvas.height;
    ctx.strokeStyle = '#e53e3e';
    ctx.beginPath(); ctx.moveTo(0, budget); ctx.lineTo(canvas.width, budget); ctx.stroke();
  }
  ctx.strokeStyle = '#2b6cb0';
  ctx.beginPath();
  ms.forEach((v, i) => {
    const x = (i / Math.max(1, ms.length - 1)) * canvas.width, y = canvas.height - (v / top) * canvas.height;
    if (i) ctx.lineTo(x, y); else ctx.moveTo(x, y);
  });
  ctx.stroke();
  if (ms.length) {
    const mean = ms.reduce((a, b) => a + b, 0) / ms.length;
    document.getElementById('frame-info').textContent =
      `last ${ms.length} frames: mean ${mean.toFixed(2)} ms, max ${Math.max(...ms).toFixed(2)} ms${top > 16.7 ? ' (red: 16.7 ms)' : ''}`;
  }
}

function refreshMap() {
  if (state.tab === 'map') document.getElementById('map').src = `/api/map?t=${Date.now()}`;
}

// --- Polling ----------------------------------------------------------------------------------

function every(ms, fn) {
  let busy = false;
  const run = async () => {
    if (busy) return;
    busy = true;
    try { await fn(); } catch (e) { showMessage(e.message, true); } finally { busy = false; }
  };
  run();
  setInterval(run, ms);
}

function start() {
  document.getElementById('pause').addEventListener('click', () => control({ action: 'pause' }));
  document.getElementById('step').addEventListener('click', () => control({ action: 'step' }));
  document.getElementById('resume').addEventListener('click', () => control({ action: 'resume' }));
  document.getElementById('timescale').addEventListener('change', ev => control({ action: 'timeScale', value: Number(ev.target.value) }));
  for (const button of document.querySelectorAll('.tabs button')) {
    button.addEventListener('click', () => {
      state.tab = button.dataset.tab;
      for (const b of document.querySelectorAll('.tabs button')) b.classList.toggle('selected', b === button);
      for (const t of document.querySelectorAll('.tab')) t.classList.toggle('hidden', t.id !== `tab-${state.tab}`);
      refreshMap();
    });
  }
  every(POLL_MS, pollStatus);
  every(POLL_MS, pollTree);
  every(POLL_MS, pollObject);
  every(SLOW_POLL_MS, async () => { refreshMap(); });
  every(SLOW_POLL_MS, async () => { if (state.tab === 'views') await pollViews(); });
  every(SLOW_POLL_MS, async () => { if (state.tab === 'lua') await pollLua(); });
  every(SLOW_POLL_MS, () => pollLines('log', 'logAfter', logLine));
  every(SLOW_POLL_MS, () => pollLines('events', 'eventsAfter', eventLine));
  every(SLOW_POLL_MS, pollFrames);
}

start();
