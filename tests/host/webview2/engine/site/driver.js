// The test's hand inside the page: asks the site for the next step (JavaScript), runs it, and
// posts back what it returned, for as long as the page is there.
(() => {
  const page = Math.random().toString(36).slice(2);
  const report = (outcome) =>
    fetch("/result", { method: "POST", body: JSON.stringify(outcome) }).catch(() => {});
  const next = async () => {
    for (;;) {
      let step, number;
      try {
        const answer = await fetch(
          "/step?page=" + page + "&url=" + encodeURIComponent(location.href), { cache: "no-store" });
        if (answer.status !== 200) continue;
        number = Number(answer.headers.get("X-Step"));
        step = await answer.text();
      } catch {
        await new Promise((resume) => setTimeout(resume, 200));
        continue;
      }
      try {
        const value = await (0, eval)(step);
        report({ step: number, value: value === undefined ? null : value });
      } catch (error) {
        report({ step: number, error: String(error) });
      }
    }
  };
  next();
})();
