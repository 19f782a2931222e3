#!/usr/bin/python3
"""Runs one Linux job of a GitHub workflow here, as the hosting site's runner
would: in a clean Debian 12 container (tools/ci/debianRoot.sh), as root,
with Docker's default capabilities plus what the job's container options add,
its steps in order with the runner's variables, step outputs and
environment files, the checkout and the caches laid in as actions/checkout
and actions/cache would, and the files that the upload and publish steps
name checked to exist. It is the check before a tag (CONTRIBUTING.md); it is
not part of ./test.sh.

    tools/ci/runJob.py [OPTION...] WORKFLOW JOB

    WORKFLOW   a file of .github/workflows (ci.yml), or its path
    JOB        the job's id (debian, release)
    --tag vX.Y.Z        the run of a push of that tag on HEAD (default: a
                        push of the current branch); the tag is made in the
                        checkout only
    --seed-cache PATH=DIR
                        where a cache step finds nothing under its key for
                        PATH (inside the container), it finds DIR of this
                        machine as an earlier run of the default branch
                        would have saved it (say
                        /github/home/.cache/poselingJD/opencv=~/.cache/poselingJD/opencv)
    --work DIR          the container's root and the job's files go here
                        (default: a new folder under /var/tmp), removed at
                        the end unless --keep
    --keep              keeps that folder

The commit is HEAD of this clone: uncommitted changes are not in the run.
The caches saved by a run are kept in ~/.cache/poselingJD/ci/actionsCache/,
keyed as the workflow keys them, for the runs after it. Exit code 0 when the
job succeeds and every file its upload and publish steps name exists.
Needs python3-yaml, and what debianRoot.sh needs. As root.
"""

import argparse
import glob
import hashlib
import os
import re
import shlex
import shutil
import subprocess
import sys
import tarfile
import tempfile
import time
import uuid

import yaml

here = os.path.dirname(os.path.abspath(__file__))
repoRoot = os.path.dirname(os.path.dirname(here))
debianRoot = os.path.join(here, "debianRoot.sh")
cacheStore = os.path.join(os.path.expanduser("~"), ".cache", "poselingJD", "ci", "actionsCache")

repositoryName = "poseling-jd"
workspace = f"/__w/{repositoryName}/{repositoryName}"
runnerTemp = "/__w/_temp"
githubHome = "/github/home"
runnerUid = 1001


def say(line):
    print(f"[runJob] {line}", flush=True)


# --- expressions -------------------------------------------------------------

tokenPattern = re.compile(
    r"\s*(?:(?P<string>'(?:[^']|'')*')|(?P<number>-?\d+(?:\.\d+)?)|(?P<op>==|!=|<=|>=|&&|\|\||[!<>(),\[\]])"
    r"|(?P<name>[A-Za-z_][A-Za-z0-9_\-]*(?:\.[A-Za-z0-9_\-\*]+)*))"
)


def tokenize(text):
    tokens, at = [], 0
    while at < len(text):
        if text[at:].strip() == "":
            break
        m = tokenPattern.match(text, at)
        if not m:
            raise ValueError(f"cannot read the expression at: {text[at:]}")
        at = m.end()
        kind = m.lastgroup
        value = m.group(kind)
        if kind == "string":
            value = value[1:-1].replace("''", "'")
        elif kind == "number":
            value = float(value)
        tokens.append((kind, value))
    return tokens


class Evaluator:
    """Evaluates the expressions of ${{ }} and if: over the run's contexts."""

    def __init__(self, run):
        self.run = run

    def evaluate(self, text):
        self.tokens = tokenize(text)
        self.at = 0
        value = self.orExpression()
        if self.at != len(self.tokens):
            raise ValueError(f"unexpected {self.tokens[self.at]} in {text}")
        return value

    def peek(self):
        return self.tokens[self.at] if self.at < len(self.tokens) else (None, None)

    def take(self, value=None):
        token = self.peek()
        if value is not None and token[1] != value:
            raise ValueError(f"expected {value}, found {token[1]}")
        self.at += 1
        return token

    # A chain of one operator between operands, left to right; combine
    # gives the value of two (both are evaluated, as they have no effects).
    def chain(self, operator, operand, combine):
        value = operand()
        while self.peek() == ("op", operator):
            self.take()
            value = combine(value, operand())
        return value

    def orExpression(self):
        return self.chain("||", self.andExpression, lambda a, b: a if truthy(a) else b)

    def andExpression(self):
        return self.chain("&&", self.comparison, lambda a, b: b if truthy(a) else a)

    def comparison(self):
        value = self.unary()
        while self.peek()[0] == "op" and self.peek()[1] in ("==", "!=", "<", ">", "<=", ">="):
            op = self.take()[1]
            right = self.unary()
            a, b = comparable(value), comparable(right)
            value = {"==": a == b, "!=": a != b, "<": a < b, ">": a > b, "<=": a <= b, ">=": a >= b}[op]
        return value

    def unary(self):
        if self.peek() == ("op", "!"):
            self.take()
            return not truthy(self.unary())
        return self.primary()

    def primary(self):
        kind, value = self.take()
        if kind in ("string", "number"):
            return value
        if (kind, value) == ("op", "("):
            inner = self.orExpression()
            self.take(")")
            return inner
        if kind == "name":
            if value in ("true", "false"):
                return value == "true"
            if value == "null":
                return None
            if self.peek() == ("op", "("):
                self.take()
                arguments = []
                while self.peek() != ("op", ")"):
                    arguments.append(self.orExpression())
                    if self.peek() == ("op", ","):
                        self.take()
                self.take(")")
                return self.run.function(value, arguments)
            return self.run.lookUp(value)
        raise ValueError(f"unexpected {value}")


def truthy(value):
    return value not in (None, False, 0, "", 0.0)


def comparable(value):
    return value.lower() if isinstance(value, str) else asText(value)


def asText(value):
    if value is None:
        return ""
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, float) and value == int(value):
        return str(int(value))
    return str(value)


# --- the run -----------------------------------------------------------------


class JobRun:
    def __init__(self, arguments):
        self.arguments = arguments
        path = arguments.workflow
        if not os.path.exists(path):
            path = os.path.join(repoRoot, ".github", "workflows", arguments.workflow)
        with open(path, encoding="utf-8") as f:
            self.workflow = yaml.safe_load(f)
        jobs = self.workflow.get("jobs", {})
        if arguments.job not in jobs:
            sys.exit(f"{path} has no job {arguments.job} (it has {', '.join(jobs)})")
        self.job = jobs[arguments.job]
        if not str(self.job.get("runs-on", "")).startswith("ubuntu"):
            sys.exit(f"job {arguments.job} runs on {self.job.get('runs-on')}: only Linux jobs run here")
        container = self.job.get("container")
        if isinstance(container, str):
            container = {"image": container}
        if not container or container.get("image") != "debian:12":
            sys.exit(f"job {arguments.job} does not run in a debian:12 container")
        self.options = shlex.split(container.get("options", "") or "")
        self.sha = git("rev-parse", "HEAD")
        if arguments.tag:
            self.ref, self.refName, self.refType = f"refs/tags/{arguments.tag}", arguments.tag, "tag"
        else:
            branch = git("rev-parse", "--abbrev-ref", "HEAD")
            self.ref, self.refName, self.refType = f"refs/heads/{branch}", branch, "branch"
        self.steps = {}
        self.failed = False
        self.problems = []
        self.env = {}
        self.evaluator = Evaluator(self)

    # Contexts and functions of the expressions.
    def lookUp(self, name):
        parts = name.split(".")
        head = parts[0]
        if head == "env":
            return self.env.get(parts[1]) if len(parts) > 1 else None
        if head == "steps":
            step = self.steps.get(parts[1], {})
            if len(parts) == 2:
                return None
            if parts[2] == "outputs":
                return step.get("outputs", {}).get(parts[3]) if len(parts) > 3 else None
            return step.get(parts[2])
        if head == "runner":
            return {"os": "Linux", "arch": "X64", "temp": runnerTemp, "name": "runJob"}.get(parts[1])
        if head == "github":
            return {
                "ref": self.ref, "ref_name": self.refName, "ref_type": self.refType, "sha": self.sha,
                "event_name": "push", "workspace": workspace, "repository": f"poseling/{repositoryName}",
                "server_url": "https://github.com", "run_id": "1", "actor": "runJob", "job": self.arguments.job,
            }.get(parts[1])
        if head == "secrets":
            return ""
        if head == "job":
            return {"status": "failure" if self.failed else "success"}.get(parts[1])
        raise ValueError(f"unknown context {name}")

    def function(self, name, arguments):
        lowered = name.lower()
        if lowered == "always":
            return True
        if lowered == "success":
            return not self.failed
        if lowered == "failure":
            return self.failed
        if lowered == "cancelled":
            return False
        if lowered == "hashfiles":
            return self.hashFiles([asText(a) for a in arguments])
        if lowered == "contains":
            return asText(arguments[1]).lower() in asText(arguments[0]).lower()
        if lowered == "startswith":
            return asText(arguments[0]).lower().startswith(asText(arguments[1]).lower())
        if lowered == "endswith":
            return asText(arguments[0]).lower().endswith(asText(arguments[1]).lower())
        if lowered == "format":
            text = asText(arguments[0])
            for i, a in enumerate(arguments[1:]):
                text = text.replace("{" + str(i) + "}", asText(a))
            return text
        raise ValueError(f"unknown function {name}")

    def hashFiles(self, patterns):
        top = self.inRoot(workspace)
        files = set()
        for pattern in patterns:
            for path in glob.glob(os.path.join(top, pattern), recursive=True):
                if os.path.isfile(path):
                    files.add(path)
        if not files:
            return ""
        total = hashlib.sha256()
        for path in sorted(files):
            with open(path, "rb") as f:
                total.update(hashlib.sha256(f.read()).digest())
        return total.hexdigest()

    def expand(self, value):
        if not isinstance(value, str):
            return value
        return re.sub(r"\$\{\{(.*?)\}\}", lambda m: asText(self.evaluator.evaluate(m.group(1))), value)

    def condition(self, text):
        if text is None:
            return not self.failed
        if isinstance(text, bool):
            return text
        text = str(text).strip()
        m = re.fullmatch(r"\$\{\{(.*)\}\}", text)
        if m:
            text = m.group(1)
        # A condition without a status function holds only after success.
        value = self.evaluator.evaluate(text)
        if not re.search(r"\b(always|success|failure|cancelled)\s*\(", text):
            return truthy(value) and not self.failed
        return truthy(value)

    # The container.
    def inRoot(self, path):
        return os.path.join(self.root, path.lstrip("/"))

    def prepareRoot(self):
        self.work = self.arguments.work or tempfile.mkdtemp(prefix="poselingJob.", dir="/var/tmp")
        os.makedirs(self.work, exist_ok=True)
        self.root = os.path.join(self.work, "root")
        say(f"a clean Debian 12 container in {self.root}")
        subprocess.run([debianRoot, "create", self.root], check=True)
        for path in ("/__w", f"/__w/{repositoryName}", workspace, runnerTemp, githubHome, "/github/workflow"):
            os.makedirs(self.inRoot(path), exist_ok=True)
            os.chown(self.inRoot(path), runnerUid, runnerUid)
        self.containerOptions = []
        options = iter(self.options)
        for option in options:
            if option == "--privileged":
                self.containerOptions.append("--privileged")
            elif option.startswith("--cap-add="):
                self.containerOptions += ["--cap-add", option.split("=", 1)[1]]
            elif option == "--cap-add":
                self.containerOptions += ["--cap-add", next(options)]
            else:
                sys.exit(f"the container option {option} is not imitated here")
        say(f"container options: {' '.join(self.options) or '(none)'}")

    def runInContainer(self, command, env, workdir):
        base = {
            "CI": "true", "GITHUB_ACTIONS": "true", "HOME": githubHome, "GITHUB_WORKSPACE": workspace,
            "GITHUB_REF": self.ref, "GITHUB_REF_NAME": self.refName, "GITHUB_REF_TYPE": self.refType,
            "GITHUB_SHA": self.sha, "GITHUB_EVENT_NAME": "push", "GITHUB_REPOSITORY": f"poseling/{repositoryName}",
            "GITHUB_JOB": self.arguments.job, "RUNNER_OS": "Linux", "RUNNER_TEMP": runnerTemp,
            "RUNNER_ARCH": "X64", "DEBIAN_FRONTEND": "",
        }
        base.update(env)
        arguments = [debianRoot, "run", self.root] + self.containerOptions + ["--workdir", workdir]
        for name, value in base.items():
            if value != "":
                arguments += ["--env", f"{name}={value}"]
        arguments += ["--"] + command
        return subprocess.run(arguments, stdin=subprocess.DEVNULL).returncode

    # Steps.
    def runStep(self, step, number):
        name = step.get("name") or step.get("uses") or (step.get("run", "").splitlines() or [""])[0]
        stepId = step.get("id") or f"__step{number}"
        record = {"outputs": {}, "outcome": "skipped", "conclusion": "skipped"}
        self.steps[stepId] = record
        if not self.condition(step.get("if")):
            say(f"step {number}: {name}: skipped (if: {step.get('if', 'success()')})")
            return
        say(f"step {number}: {name}")
        started = time.monotonic()
        stepEnv = dict(self.env)
        for key, value in (step.get("env") or {}).items():
            stepEnv[key] = asText(self.expand(asText(value)))
        try:
            if "run" in step:
                ok = self.runScript(step, stepEnv, record)
            else:
                ok = self.runAction(step, stepEnv, record)
        except Exception as error:  # a fault of the step's text or of this imitation
            say(f"  error: {error}")
            ok = False
        record["outcome"] = record["conclusion"] = "success" if ok else "failure"
        if step.get("continue-on-error") and not ok:
            record["conclusion"] = "success"
        elif not ok:
            self.failed = True
        say(f"  {record['outcome']} in {time.monotonic() - started:.0f} s")

    def runScript(self, step, stepEnv, record):
        shell = step.get("shell") or (((self.job.get("defaults") or {}).get("run") or {}).get("shell"))
        commands = os.path.join(runnerTemp, f"{uuid.uuid4()}.sh")
        with open(self.inRoot(commands), "w", encoding="utf-8") as f:
            f.write(self.expand(step["run"]))
        files = {}
        for kind in ("GITHUB_OUTPUT", "GITHUB_ENV", "GITHUB_PATH", "GITHUB_STEP_SUMMARY"):
            path = os.path.join(runnerTemp, "_runner_file_commands", f"{kind.lower()}_{uuid.uuid4()}")
            os.makedirs(os.path.dirname(self.inRoot(path)), exist_ok=True)
            open(self.inRoot(path), "w").close()
            files[kind] = path
        if shell in (None, "sh"):
            command = ["sh", "-e", commands]
        elif shell == "bash":
            command = ["bash", "--noprofile", "--norc", "-eo", "pipefail", commands]
        else:
            raise ValueError(f"the shell {shell} is not imitated here")
        env = dict(stepEnv)
        env.update(files)
        if self.path:
            env["PATH"] = ":".join(self.path + ["/usr/local/sbin", "/usr/local/bin", "/usr/sbin", "/usr/bin",
                                                "/sbin", "/bin"])
        workdir = os.path.join(workspace, step.get("working-directory", ""))
        status = self.runInContainer(command, env, workdir)
        record["outputs"].update(readCommandFile(self.inRoot(files["GITHUB_OUTPUT"])))
        self.env.update(readCommandFile(self.inRoot(files["GITHUB_ENV"])))
        with open(self.inRoot(files["GITHUB_PATH"]), encoding="utf-8") as f:
            self.path = [line.strip() for line in f if line.strip()] + self.path
        if status != 0:
            say(f"  exit code {status}")
        return status == 0

    def runAction(self, step, stepEnv, record):
        uses = step["uses"]
        action, _, version = uses.partition("@")
        inputs = {key: self.expand(asText(value)) for key, value in (step.get("with") or {}).items()}
        if action == "actions/checkout":
            return self.checkout(inputs)
        if action in ("actions/cache", "actions/cache/restore"):
            return self.restoreCache(inputs, record)
        if action == "actions/cache/save":
            return self.saveCache(inputs)
        if action == "actions/upload-artifact":
            return self.upload(inputs)
        if action == "softprops/action-gh-release":
            return self.publish(inputs)
        raise ValueError(f"the action {uses} is not imitated here")

    def checkout(self, inputs):
        top = self.inRoot(workspace)
        depth = int(inputs.get("fetch-depth", "1") or "0")
        hasGit = any(os.path.exists(self.inRoot(p)) for p in ("/usr/bin/git", "/usr/local/bin/git"))
        if not hasGit:
            # Without git in the container, actions/checkout downloads the
            # commit's files: no .git.
            say("  no git in the container: the files of the commit, without .git")
            archive = subprocess.run(["git", "-C", repoRoot, "archive", "--format=tar", self.sha],
                                     check=True, capture_output=True).stdout
            subprocess.run(["tar", "-x", "-C", top], input=archive, check=True)
            return True
        # As the action does, trusting the workspace for its own commands.
        run = lambda *a: subprocess.run(["git", "-c", "safe.directory=*", "-C", top] + list(a), check=True,
                                        capture_output=True)
        os.chown(top, 0, 0)
        run("init", "-q")
        run("remote", "add", "origin", repoRoot)
        if depth == 0:
            run("fetch", "-q", "--prune", "--tags", "origin", "+refs/heads/*:refs/remotes/origin/*")
        else:
            run("fetch", "-q", "--no-tags", f"--depth={depth}", "origin", self.sha)
        if self.refType == "tag":
            # The pushed tag names the commit of the run, whatever a tag of
            # that name names in this clone.
            run("tag", "-f", self.refName, self.sha)
            run("checkout", "-q", "--force", self.ref)
        else:
            run("checkout", "-q", "--force", "-B", self.refName, self.sha)
        run("remote", "set-url", "origin", f"https://github.com/poseling/{repositoryName}")
        # The runner's user owns the workspace; the action, as root in the
        # container, what it checked out.
        os.chown(top, runnerUid, runnerUid)
        say(f"  {self.sha[:12]} ({self.ref}), depth {depth or 'all'}")
        return True

    def cacheFile(self, key):
        return os.path.join(cacheStore, hashlib.sha256(key.encode()).hexdigest() + ".tar")

    def restoreCache(self, inputs, record):
        path, key = inputs["path"], inputs["key"]
        record["outputs"]["cache-primary-key"] = key
        found = self.cacheFile(key) if os.path.exists(self.cacheFile(key)) else None
        if not found:
            for seed in self.arguments.seed_cache:
                inside, _, outside = seed.partition("=")
                if inside == path and os.path.isdir(os.path.expanduser(outside)):
                    say(f"  seeding the key from {outside}, as an earlier run would have saved it")
                    self.storeCache(key, os.path.expanduser(outside), path)
                    found = self.cacheFile(key)
        matchedKey = key if found else ""
        if not found:
            for prefix in [p for p in (inputs.get("restore-keys") or "").splitlines() if p.strip()]:
                for candidate in sorted(glob.glob(os.path.join(cacheStore, "*.key")), key=os.path.getmtime,
                                        reverse=True):
                    with open(candidate, encoding="utf-8") as f:
                        stored = f.read().strip()
                    if stored.startswith(prefix.strip()):
                        found, matchedKey = candidate[: -len(".key")] + ".tar", stored
                        break
                if found:
                    break
        if not found:
            say(f"  no cache for {key}")
            record["outputs"]["cache-hit"] = "false"
            return True
        with tarfile.open(found) as archive:
            archive.extractall(self.root)
        record["outputs"]["cache-hit"] = "true" if matchedKey == key else "false"
        record["outputs"]["cache-matched-key"] = matchedKey
        say(f"  restored {path} from {matchedKey}")
        return True

    def storeCache(self, key, source, path):
        os.makedirs(cacheStore, exist_ok=True)
        with tarfile.open(self.cacheFile(key) + ".part", "w") as archive:
            archive.add(source, arcname=path.lstrip("/"))
        os.replace(self.cacheFile(key) + ".part", self.cacheFile(key))
        with open(self.cacheFile(key)[: -len(".tar")] + ".key", "w", encoding="utf-8") as f:
            f.write(key + "\n")

    def saveCache(self, inputs):
        path, key = inputs["path"], inputs["key"]
        if os.path.exists(self.cacheFile(key)):
            say(f"  a cache with the key {key} exists already: not saved again")
            return True
        if not os.path.exists(self.inRoot(path)):
            say(f"  warning: {path} does not exist: nothing saved")
            return True
        self.storeCache(key, self.inRoot(path), path)
        say(f"  saved {path} as {key}")
        return True

    def matches(self, patterns):
        top = self.inRoot(workspace)
        found = []
        for pattern in [p.strip() for p in patterns.splitlines() if p.strip()]:
            found += [os.path.relpath(p, top) for p in glob.glob(os.path.join(top, pattern), recursive=True)
                      if os.path.isfile(p)]
        return found

    def upload(self, inputs):
        found = self.matches(inputs["path"])
        onNone = inputs.get("if-no-files-found", "warn")
        if found:
            say(f"  would upload {inputs.get('name', 'artifact')}: {', '.join(found)}")
            return True
        if onNone == "ignore":
            say(f"  nothing to upload for {inputs['path']} (ignored)")
            return True
        self.problems.append(f"the upload {inputs.get('name')} finds no file for {inputs['path']}")
        say(f"  no file for {inputs['path']} (if-no-files-found: {onNone})")
        return onNone != "error"

    def publish(self, inputs):
        ok = True
        for pattern in [p.strip() for p in inputs.get("files", "").splitlines() if p.strip()]:
            found = self.matches(pattern)
            if found:
                say(f"  would publish {', '.join(found)}")
            else:
                ok = False
                self.problems.append(f"the release's file {pattern} does not exist")
                say(f"  missing: {pattern}")
        say(f"  release name: {inputs.get('name')}; text: {len(inputs.get('body', ''))} characters")
        return ok or inputs.get("fail_on_unmatched_files", "false") != "true"

    def runAll(self):
        self.path = []
        for scope in (self.workflow.get("env") or {}, self.job.get("env") or {}):
            for key, value in scope.items():
                self.env[key] = asText(self.expand(asText(value)))
        self.prepareRoot()
        started = time.monotonic()
        for number, step in enumerate(self.job.get("steps", []), 1):
            self.runStep(step, number)
        minutes = (time.monotonic() - started) / 60
        limit = self.job.get("timeout-minutes", 360)
        say(f"job {self.arguments.job}: {'failed' if self.failed else 'succeeded'} in {minutes:.1f} minutes "
            f"(limit {limit})")
        if minutes > float(limit):
            self.problems.append(f"the job took {minutes:.0f} minutes, over its limit of {limit}")
        for problem in self.problems:
            say(f"FAIL: {problem}")
        return not self.failed and not self.problems


def readCommandFile(path):
    """NAME=VALUE lines and NAME<<DELIMITER blocks, as GITHUB_OUTPUT holds them."""
    values = {}
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    i = 0
    while i < len(lines):
        line = lines[i]
        if "<<" in line and ("=" not in line or line.index("<<") < line.index("=")):
            name, delimiter = line.split("<<", 1)
            block = []
            i += 1
            while i < len(lines) and lines[i] != delimiter:
                block.append(lines[i])
                i += 1
            values[name] = "\n".join(block)
        elif "=" in line:
            name, value = line.split("=", 1)
            values[name] = value
        i += 1
    return values


def git(*arguments):
    return subprocess.run(["git", "-C", repoRoot] + list(arguments), check=True, capture_output=True,
                          text=True).stdout.strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("workflow")
    parser.add_argument("job")
    parser.add_argument("--tag")
    parser.add_argument("--seed-cache", action="append", default=[])
    parser.add_argument("--work")
    parser.add_argument("--keep", action="store_true")
    arguments = parser.parse_args()
    if os.geteuid() != 0:
        sys.exit("runJob.py runs as root (the container's root is made with mmdebstrap)")
    if git("status", "--porcelain"):
        say("uncommitted changes are not part of the run: it checks out HEAD")
    run = JobRun(arguments)
    started = time.monotonic()
    try:
        ok = run.runAll()
    finally:
        if not arguments.keep and getattr(run, "work", None):
            shutil.rmtree(run.work, ignore_errors=True)
    say(f"{'PASS' if ok else 'FAIL'}: {arguments.workflow} {arguments.job} "
        f"({(time.monotonic() - started) / 60:.1f} minutes in all)")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
