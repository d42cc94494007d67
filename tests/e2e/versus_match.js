// A whole versus match against a running vorn-server, driven through the npm
// package "ws" (a WebSocket client this project did not write): two people
// sign in over HTTP, meet in a lobby by invitation, play every round with
// four bots and check what the server told each of them.
//
//   node versus_match.js http://127.0.0.1:PORT
'use strict';
const assert = require('assert/strict');
const WebSocket = require('ws');

const base = process.argv[2];
if (!base) {
  console.error('usage: versus_match.js BASE_URL');
  process.exit(2);
}
const socketUrl = base.replace(/^http/, 'ws') + '/ws';
const category = 1;

async function call(fn, fields, token) {
  const headers = {'Content-Type': 'application/json', _version: '17.1'};
  if (token) headers._token = token;
  const reply = await fetch(base + '/app', {method: 'POST', headers, body: JSON.stringify({[fn]: fields})});
  const body = await reply.json();
  assert.equal(reply.status, 200, fn + ': ' + JSON.stringify(body));
  return body;
}

async function account(email, name) {
  await call('register', {email, name, password: 'segredo1', agree_terms_conditions: 1, deviceId: 'node'});
  return call('login', {login: email, password: 'segredo1', deviceId: 'node'});
}

// One socket: every frame is kept; next(task) waits for the next frame that
// holds the task, in order.
class Peer {
  constructor(name) {
    this.name = name;
    this.frames = [];
    this.read = 0;
    this.waiters = [];
  }
  open() {
    this.ws = new WebSocket(socketUrl);
    this.ws.on('message', (data) => {
      this.frames.push(JSON.parse(data.toString()));
      this.wake();
    });
    this.ws.on('close', () => {
      this.closed = true;
      this.wake();
    });
    return new Promise((resolve, reject) => {
      this.ws.once('open', resolve);
      this.ws.once('error', reject);
    });
  }
  send(task, payload) {
    this.ws.send(JSON.stringify({[task]: payload}));
  }
  wake() {
    const waiters = this.waiters;
    this.waiters = [];
    waiters.forEach((w) => w());
  }
  async next(task, ms = 10000) {
    const deadline = Date.now() + ms;
    for (;;) {
      while (this.read < this.frames.length) {
        const frame = this.frames[this.read++];
        if (task in frame) return {payload: frame[task], frame, index: this.read - 1};
      }
      if (this.closed) throw new Error(this.name + ': socket closed waiting for ' + task);
      const left = deadline - Date.now();
      if (left <= 0) throw new Error(this.name + ': no ' + task + ' in ' + ms + ' ms');
      await new Promise((resolve) => {
        const timer = setTimeout(resolve, left);
        this.waiters.push(() => {
          clearTimeout(timer);
          resolve();
        });
      });
    }
  }
}

function hasCorrectOption(frame) {
  return Object.values(frame).some((p) => p && typeof p === 'object' && 'correct_option' in p);
}

// Plays the rounds for one person; `skip(round)` lets the time run out.
async function play(peer, skip) {
  const rounds = [];
  for (;;) {
    const {payload: round, index: start} = await peer.next('NewRound', 20000).catch(async (e) => {
      if (peer.frames.slice(peer.read).some((f) => 'EndGame' in f)) return {payload: null};
      throw e;
    });
    if (!round) break;
    peer.send('SendItem', {item: null, target: null});
    const {payload: options} = await peer.next('ShowOptions');
    assert.equal(options.options.length, 3);
    assert.equal('correct_option' in options, false, peer.name + ': options carry the answer');
    const before = peer.frames.slice(start, peer.read);
    assert.equal(before.some(hasCorrectOption), false, peer.name + ': answer shown before answering');
    let mine = -1;
    if (!skip(round.roundNum)) {
      mine = Math.floor(Math.random() * 3);
      peer.send('SelectOption', {numOpc: mine, timeToAnswer: 0.2});
    }
    const {payload: answer} = await (async () => {
      for (;;) {
        const got = await peer.next('UserAnswer');
        if ('correct_option' in got.payload) return got;
      }
    })();
    rounds.push({roundNum: round.roundNum, question: round.question, options: options.options,
      correct: answer.correct_option, mine});
    if (round.roundNum + 1 === round.totalRounds) break;
  }
  const {payload: end} = await peer.next('EndGame', 20000);
  return {rounds, end};
}

async function main() {
  const [ana, bia] = await Promise.all([account('ana@example.com', 'Ana'), account('bia@example.com', 'Bia')]);
  const a = new Peer('ana');
  const b = new Peer('bia');
  await Promise.all([a.open(), b.open()]);

  // The channel's own tasks.
  a.send('Ping', 5);
  assert.equal((await a.next('Pong')).payload, 5);
  a.ws.send('not json');
  assert.equal((await a.next('error')).payload.type, 'BADREQUEST');
  a.send('SetUser', ana.token);
  b.send('SetUser', bia.token);
  assert.equal((await a.next('UserInfo')).payload.name, 'Ana');
  assert.equal((await b.next('UserInfo')).payload.name, 'Bia');

  a.send('EnterRoom', {categoryId: category, inviteId: null});
  assert.equal((await a.next('LobbyInfo')).payload.users.length, 1);
  a.send('SendInvites', {listIds: [String(bia.id)]});
  const invite = (await b.next('ShowInvite')).payload;
  assert.equal(invite.name, 'Ana');
  assert.equal(invite.categoryId, category);
  b.send('EnterRoom', {categoryId: invite.categoryId, inviteId: invite.inviteId});
  assert.equal((await b.next('LobbyInfo')).payload.users.length, 2);
  const [startA, startB] = await Promise.all([a.next('StartRoom', 20000), b.next('StartRoom', 20000)]);
  assert.equal(startA.payload.users.length, 6);
  assert.deepEqual(startA.payload.users.map((u) => u.id), startB.payload.users.map((u) => u.id));

  const [playA, playB] = await Promise.all([play(a, () => false), play(b, (n) => n % 3 === 1)]);
  assert.equal(playA.rounds.length, playB.rounds.length);
  playA.rounds.forEach((r, i) => {
    const s = playB.rounds[i];
    assert.equal(r.question, s.question, 'round ' + i);
    assert.deepEqual(r.options, s.options, 'round ' + i);
    assert.equal(r.correct, s.correct, 'round ' + i);
  });
  assert.deepEqual(playA.end.resultList, playB.end.resultList);
  assert.equal(playA.end.resultList.length, 6);
  const anaResult = playA.end.resultList.find((e) => e.id === String(ana.id));
  assert.ok(anaResult, 'Ana is in the ranking');

  // What the server booked: the rounds played and three times the score.
  const scores = (await call('userProgress', {returnInfos: {scores: 1}}, ana.token)).scores;
  const corrects = playA.rounds.filter((r) => r.mine === r.correct).length;
  assert.equal(scores[String(category)].total_answers, playA.rounds.length);
  assert.equal(scores[String(category)].total_corrects, corrects);
  const bonus = playA.end.bonusAllCorrect ? playA.end.bonusAllCorrect.score : 0;
  assert.equal(scores[String(category)].score, anaResult.score * 3 + bonus);

  a.ws.close();
  b.ws.close();
  console.log('versus match: ' + playA.rounds.length + ' rounds, Ana ' + anaResult.score +
    ' points, ranking ' + playA.end.resultList.map((e) => e.name + ' ' + e.score).join(', '));
}

const watchdog = setTimeout(() => {
  console.error('versus match: took longer than 90 s');
  process.exit(1);
}, 90000);
main().then(() => {
  clearTimeout(watchdog);
  process.exit(0);
}, (error) => {
  console.error('versus match failed: ' + (error.stack || error));
  process.exit(1);
});
