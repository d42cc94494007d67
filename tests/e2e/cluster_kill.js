// A match across the two instances of a cluster, then kill -9 of one:
// Ana signs in on instance 1 and invites Bia, who is on instance 2; Bia is
// forwarded to Ana's room on instance 1; after two rounds instance 2 is
// killed. Ana plays on to the end, both are booked once, and Bia signs in
// again through the balancer, which now reaches instance 1 only.
//
//   node cluster_kill.js PORT1 PORT2 BALANCER_PORT KILL_COMMAND
'use strict';
const assert = require('assert/strict');
const {execSync} = require('child_process');
const WebSocket = require('ws');

const [port1, port2, balancer, killCommand] = process.argv.slice(2);
const http = (port) => 'http://127.0.0.1:' + port;
const category = 1;

async function call(port, fn, fields, token) {
  const headers = {'Content-Type': 'application/json', _version: '17.1'};
  if (token) headers._token = token;
  const reply = await fetch(http(port) + '/app', {method: 'POST', headers, body: JSON.stringify({[fn]: fields})});
  const body = await reply.json();
  assert.equal(reply.status, 200, fn + ': ' + JSON.stringify(body));
  return body;
}

async function account(port, email, name) {
  await call(port, 'register', {email, name, password: 'segredo1', agree_terms_conditions: 1, deviceId: 'node'});
  return call(port, 'login', {login: email, password: 'segredo1', deviceId: 'node'});
}

// One socket; next(task) waits for the next frame that holds the task.
class Peer {
  constructor(name, port) {
    this.name = name;
    this.url = 'ws://127.0.0.1:' + port + '/ws';
    this.frames = [];
    this.read = 0;
    this.waiters = [];
  }
  open() {
    this.ws = new WebSocket(this.url);
    this.ws.on('message', (data) => {
      this.frames.push(JSON.parse(data.toString()));
      this.wake();
    });
    this.ws.on('close', () => {
      this.closed = true;
      this.wake();
    });
    this.ws.on('error', () => {});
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
  async next(task, ms = 15000) {
    const deadline = Date.now() + ms;
    for (;;) {
      while (this.read < this.frames.length) {
        const frame = this.frames[this.read++];
        if (task in frame) return frame[task];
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

// One round: the item, the first option, the answer with the right option.
async function round(peer) {
  const started = await peer.next('NewRound');
  peer.send('SendItem', {item: null, target: null});
  await peer.next('ShowOptions');
  peer.send('SelectOption', {numOpc: 0, timeToAnswer: 0.2});
  for (;;) {
    const answer = await peer.next('UserAnswer');
    if ('correct_option' in answer) return started;
  }
}

async function main() {
  const ana = await account(port1, 'ana@example.com', 'Ana');
  const bia = await account(port2, 'bia@example.com', 'Bia');
  const a = new Peer('ana', port1);
  const b = new Peer('bia', port2);
  await Promise.all([a.open(), b.open()]);
  a.send('SetUser', ana.token);
  b.send('SetUser', bia.token);
  await a.next('UserInfo');
  await b.next('UserInfo');

  a.send('EnterRoom', {categoryId: category, inviteId: null});
  assert.equal((await a.next('LobbyInfo')).users.length, 1);
  a.send('SendInvites', {listIds: [String(bia.id)]});
  const invite = await b.next('ShowInvite');
  assert.equal(invite.name, 'Ana', 'the invitation reaches the other instance');
  b.send('EnterRoom', {categoryId: invite.categoryId, inviteId: invite.inviteId});
  assert.equal((await b.next('LobbyInfo')).users.length, 2, 'Bia is forwarded to the room');
  await Promise.all([a.next('StartRoom'), b.next('StartRoom')]);

  await Promise.all([round(a), round(b)]);
  await Promise.all([round(a), round(b)]);
  execSync(killCommand);  // kill -9 of instance 2, Bia's

  // Ana plays the six rounds left; Bia is shown as left.
  for (let n = 2; n < 8; n++) await round(a);
  const end = await a.next('EndGame');
  const biaResult = end.resultList.find((e) => e.id === String(bia.id));
  const anaResult = end.resultList.find((e) => e.id === String(ana.id));
  assert.ok(biaResult && anaResult, 'both are in the ranking');

  // Booked once each: three times the match score (and Ana's all-correct bonus).
  for (let pass = 0; pass < 2; pass++) {
    const anaScores = (await call(port1, 'userProgress', {returnInfos: {scores: 1}}, ana.token)).scores;
    const biaScores = (await call(port1, 'userProgress', {returnInfos: {scores: 1}}, bia.token)).scores;
    const bonus = end.bonusAllCorrect ? end.bonusAllCorrect.score : 0;
    assert.equal(anaScores[String(category)].total_answers, 8);
    assert.equal(anaScores[String(category)].score, anaResult.score * 3 + bonus);
    assert.equal(biaScores[String(category)].score, biaResult.score * 3, 'Bia booked once');
    assert.ok(biaScores[String(category)].total_answers >= 2 && biaScores[String(category)].total_answers <= 3);
    await new Promise((resolve) => setTimeout(resolve, 300));
  }

  // Bia's device comes back through the balancer.
  const again = new Peer('bia again', balancer);
  await again.open();
  again.send('SetUser', bia.token);
  assert.equal((await again.next('UserInfo')).id, bia.id);
  a.ws.close();
  again.ws.close();
  console.log('cluster: a match across two instances, instance 2 killed after 2 rounds; Ana played ' +
    'all 8, Bia booked ' + biaResult.score * 3 + ' points once');
}

const watchdog = setTimeout(() => {
  console.error('cluster kill: took longer than 120 s');
  process.exit(1);
}, 120000);
main().then(() => {
  clearTimeout(watchdog);
  process.exit(0);
}, (error) => {
  console.error('cluster kill failed: ' + (error.stack || error));
  process.exit(1);
});
