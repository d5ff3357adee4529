# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""Running a sweep's batches: serially in this process, or on a Dask cluster
(a local one by default, or the scheduler at an address)."""

import logging
import os


class SchedulerError(RuntimeError):
    """No cluster to run on: the scheduler could not be reached or started."""


class WorkerError(OSError):
    """A worker that cannot run the sweep's tasks (it lacks the package)."""


def run_serial(batches):
    from .play import play_batch
    for batch in batches:
        yield play_batch(batch)


class Cluster:
    """A Dask client, on a new local cluster of `workers` processes (one
    thread each, no dashboard) or on the scheduler at `address`."""

    def __init__(self, workers=None, address=None, timeout=10):
        try:
            from distributed import Client, LocalCluster
        except ImportError as error:
            raise SchedulerError(f"Dask distributed is not importable ({error}); "
                                 "Debian: apt-get install python3-distributed") from None
        self.cluster = None
        try:
            if address:
                self.client = Client(address, timeout=timeout)
            else:
                self.cluster = LocalCluster(n_workers=workers or os.cpu_count(),
                                            threads_per_worker=1, processes=True,
                                            host="127.0.0.1", dashboard_address=None,
                                            silence_logs=logging.ERROR,
                                            # its HTTP server (metrics) on a free port, not
                                            # 8787, which another cluster may hold
                                            scheduler_kwargs={"dashboard_address": ":0"})
                self.client = Client(self.cluster, timeout=timeout)
        except (OSError, TimeoutError) as error:
            self.close()
            where = f"the scheduler at {address}" if address else "a local cluster"
            raise SchedulerError(f"cannot reach {where}: {error}") from None

    @property
    def workers(self):
        return len(self.client.scheduler_info().get("workers", {}))

    def run(self, batches):
        from distributed import as_completed
        from .play import play_batch
        futures = self.client.map(play_batch, batches, pure=False)
        try:
            for future in as_completed(futures):
                try:
                    yield future.result()
                except ImportError as error:  # the task could not even be unpickled there
                    raise WorkerError(f"a worker cannot import {error.name or 'the brumvik package'}"
                                      f" ({error}); install brumvik where the workers run, or "
                                      "pass --serial") from None
        finally:
            for future in futures:
                future.cancel()

    def close(self):
        for part in (getattr(self, "client", None), self.cluster):
            if part is not None:
                try:
                    part.close()
                except Exception:  # closing after an interrupt may fail; nothing is lost
                    pass
