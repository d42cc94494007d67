#!/usr/bin/env python3
"""A small loopback TCP balancer for scripts/cluster.sh: each new connection
goes to the next backend that accepts it (round robin), bytes are copied both
ways until either side closes. HTTP and WebSocket alike; no TLS.

usage: cluster-balancer.py PORT_FILE BACKEND_PORT...   (listens on a free port)
"""
import asyncio
import itertools
import sys


async def pipe(reader, writer):
    try:
        while True:
            data = await reader.read(65536)
            if not data:
                break
            writer.write(data)
            await writer.drain()
    except (ConnectionError, asyncio.CancelledError):
        pass
    finally:
        try:
            writer.close()
        except Exception:
            pass


async def main():
    port_file = sys.argv[1]
    backends = [int(p) for p in sys.argv[2:]]
    turn = itertools.cycle(range(len(backends)))

    async def serve(client_reader, client_writer):
        for _ in range(len(backends)):
            port = backends[next(turn)]
            try:
                up_reader, up_writer = await asyncio.open_connection("127.0.0.1", port)
            except OSError:
                continue  # that instance is down: the next one
            await asyncio.gather(pipe(client_reader, up_writer), pipe(up_reader, client_writer))
            return
        client_writer.close()

    server = await asyncio.start_server(serve, "127.0.0.1", 0)
    port = server.sockets[0].getsockname()[1]
    with open(port_file, "w") as f:
        f.write(f"{port}\n")
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main())
