// Runs a KWin script the way KWin's scripting does, for qv_kwin_scripting: `workspace` holds
// the windows of a state file (a JSON object {"windows": [...] bottom to top, "active": id}),
// and callDBus calls are printed as a JSON array for the caller to make on the bus.
//   node kwin_script_host.js STATE-FILE SCRIPT-FILE 5|6
// 5 offers KWin 5's API (clientList, activeClient), 6 KWin 6's (windowList, activeWindow,
// stackingOrder). Changes the script makes are written back to the state file.
'use strict';
const fs = require('fs');
const vm = require('vm');

const [stateFile, scriptFile, version] = process.argv.slice(2);
const state = JSON.parse(fs.readFileSync(stateFile, 'utf8'));
const wrappers = new Map();

function wrap(w) {
    if (!wrappers.has(w.internalId)) {
        wrappers.set(w.internalId, {
            get internalId() { return w.internalId; },
            get caption() { return w.caption; },
            get resourceClass() { return w.resourceClass; },
            get normalWindow() { return w.normalWindow !== false; },
            get minimized() { return !!w.minimized; },
            set minimized(value) { w.minimized = !!value; },
            closeWindow() { w.closed = true; },
            setMaximize(vertically, horizontally) { w.maximized = vertically && horizontally; },
        });
    }
    return wrappers.get(w.internalId);
}
const open = () => state.windows.filter((w) => !w.closed);
function active() {
    const w = open().find((candidate) => candidate.internalId === state.active);
    return w ? wrap(w) : null;
}
function activate(wrapper) {
    const index = state.windows.findIndex((w) => w.internalId === wrapper.internalId);
    if (index < 0) return;
    state.active = wrapper.internalId;
    state.windows.push(state.windows.splice(index, 1)[0]);  // raised to the top
}

const workspace = {};
if (version === '5') {
    workspace.clientList = () => open().map(wrap);
    Object.defineProperty(workspace, 'activeClient', { get: active, set: activate });
} else {
    workspace.windowList = () => open().map(wrap);
    Object.defineProperty(workspace, 'stackingOrder', { get: () => open().map(wrap) });
    Object.defineProperty(workspace, 'activeWindow', { get: active, set: activate });
}

const calls = [];
function callDBus(service, path, iface, method, ...args) {
    if (args.length && typeof args[args.length - 1] === 'function') args.pop();
    calls.push({ service, path, interface: iface, method, args });
}

vm.runInNewContext(fs.readFileSync(scriptFile, 'utf8'),
                   { workspace, callDBus, print: () => {} }, { filename: scriptFile });
state.windows = open();
fs.writeFileSync(stateFile, JSON.stringify(state));
process.stdout.write(JSON.stringify(calls));
