#!/usr/bin/env python3
"""Gives the tour's first player a journey that others have played.

Signs in as the tour's player, saves a journey of one block of three
quizzes through the game's own API, and has two more players go through
its phases, so that the author's dashboard has figures to show.

    seed-journey.py BASE_URL EMAIL PASSWORD
"""
import json
import sys
import urllib.error
import urllib.request

QUESTIONS = [
    [("Qual é o maior oceano da Terra?", ["Pacífico", "Atlântico", "Índico"], 0),
     ("Em que continente fica o Egito?", ["Ásia", "África", "Europa"], 1),
     ("Qual é a capital da Austrália?", ["Sydney", "Melbourne", "Camberra"], 2)],
    [("Qual é o rio mais extenso do Brasil?", ["Amazonas", "São Francisco", "Paraná"], 0),
     ("O monte Everest fica na cordilheira do...", ["Andes", "Himalaia", "Alpes"], 1),
     ("Qual destes países a linha do Equador atravessa?", ["Chile", "México", "Brasil"], 2)],
    [("Quantos estados tem o Brasil?", ["26", "27", "28"], 0),
     ("Qual país tem a maior população?", ["Rússia", "Índia", "Canadá"], 1),
     ("Qual deserto é o maior deserto quente?", ["Gobi", "Atacama", "Saara"], 2)],
]
# How many of each phase's questions each player gets right.
PLAYERS = [
    ("caio@vorn.test", "Caio Lima", [3, 2, 1]),
    ("duda@vorn.test", "Duda Reis", [2, 3]),
]


def call(base, name, fields, token=None):
    headers = {"Content-Type": "application/json", "_version": "1.0.0"}
    if token:
        headers["_token"] = token
    request = urllib.request.Request(base + "/app", json.dumps({name: fields}).encode(), headers)
    try:
        with urllib.request.urlopen(request, timeout=10) as reply:
            return json.loads(reply.read())
    except urllib.error.HTTPError as error:
        sys.exit(f"{name}: {error.code} {error.read().decode(errors='replace')}")


def sign_in(base, email, password, name=None):
    if name:
        call(base, "register", {"email": email, "name": name, "password": password,
                                "agree_terms_conditions": 1, "deviceId": "seed"})
    return call(base, "login", {"login": email, "password": password,
                                "deviceId": "seed"})["token"]


def main():
    base, email, password = sys.argv[1:4]
    author = sign_in(base, email, password)
    quizzes = [{"questions": [{"question": q, "options": o, "correct_option": c}
                              for q, o, c in phase]} for phase in QUESTIONS]
    journey = call(base, "setJourney", {"name": "Geografia pelo mundo", "image": None,
                                        "map_info": {"blocksThemes": ["geo"]},
                                        "quizzes": quizzes}, author)
    for player_email, name, hits in PLAYERS:
        token = sign_in(base, player_email, "segredo-forte", name)
        call(base, "enterJourney", {"pin": journey["pin"]}, token)
        phases = call(base, "playJourney", {"pin": journey["pin"]}, token)["quizzes"]
        for k, right in enumerate(hits):
            quiz_id = phases[k]["id"]
            call(base, "playJourneyQuiz", {"quizId": quiz_id, "journeyId": journey["id"]}, token)
            for q, (_, options, correct) in enumerate(QUESTIONS[k]):
                answer = correct if q < right else (correct + 1) % len(options)
                call(base, "answerQuestion", {"pin": None, "answer": answer,
                                              "quizIdforJourney": quiz_id,
                                              "journeyId": journey["id"]}, token)


if __name__ == "__main__":
    main()
