// Validates the winget manifests the build wrote against the published JSON Schemas (v1.10.0),
// and checks that they describe the setup that was built.
// Usage: node validate.js <manifest folder> <schema folder> <setup> <package identifier>
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const Ajv = require('ajv');
const YAML = require('yaml');

const [folder, schemas, setup, identifier] = process.argv.slice(2);
const failures = [];
const expect = (condition, message) => {
  if (!condition) failures.push(message);
};

const ajv = new Ajv({allErrors: true, strict: false});
// The schemas' own formats: a 64-bit integer and an ISO date.
ajv.addFormat('long', {type: 'number', validate: Number.isInteger});
ajv.addFormat('date', /^\d{4}-\d{2}-\d{2}$/);
const manifests = {
  version: `${identifier}.yaml`,
  defaultLocale: `${identifier}.locale.ru-RU.yaml`,
  installer: `${identifier}.installer.yaml`,
};
const read = {};
for (const [type, file] of Object.entries(manifests)) {
  const schema = JSON.parse(
      fs.readFileSync(path.join(schemas, `manifest.${type}.1.10.0.json`), 'utf8'));
  const manifest = YAML.parse(fs.readFileSync(path.join(folder, file), 'utf8'));
  read[type] = manifest;
  const validate = ajv.compile(schema);
  if (!validate(manifest)) {
    failures.push(`${file}: ${ajv.errorsText(validate.errors, {separator: '; '})}`);
  }
  expect(manifest.ManifestType === type, `${file}: ManifestType ${manifest.ManifestType}`);
  expect(manifest.PackageIdentifier === identifier, `${file}: PackageIdentifier`);
}

const installer = read.installer;
const sha256 = crypto.createHash('sha256').update(fs.readFileSync(setup)).digest('hex');
expect(installer.Installers.length === 1, 'one installer');
expect(installer.Installers[0].InstallerSha256 === sha256.toUpperCase(),
       `InstallerSha256 ${installer.Installers[0].InstallerSha256} is not the setup's ${sha256}`);
expect(installer.InstallerType === 'nullsoft' && installer.Scope === 'user', 'nullsoft, user');
expect(installer.ProductCode === 'ru.larkomir.desktop', `ProductCode ${installer.ProductCode}`);
// Every exit code of the setup's table (README.md) but 0 is in one list or the other.
const responses = Object.fromEntries(
    installer.ExpectedReturnCodes.map((c) => [c.InstallerReturnCode, c.ReturnResponse]));
const expectedResponses = {
  1: 'cancelledByUser', 2: 'contactSupport', 20: 'packageInUse', 21: 'downgrade',
  22: 'installInProgress', 23: 'fileInUse', 24: 'fileInUse', 25: 'blockedByPolicy',
};
expect(JSON.stringify(responses) === JSON.stringify(expectedResponses),
       `ExpectedReturnCodes ${JSON.stringify(responses)}`);
expect(JSON.stringify(installer.InstallerSuccessCodes) === JSON.stringify([10, 11, 12, 13, 14, 15]),
       `InstallerSuccessCodes ${installer.InstallerSuccessCodes}`);
expect(read.version.PackageVersion === read.installer.PackageVersion &&
           read.version.PackageVersion === read.defaultLocale.PackageVersion,
       'one PackageVersion');

if (failures.length > 0) {
  console.error(failures.join('\n'));
  process.exit(1);
}
console.log(`${Object.keys(manifests).length} manifests valid for ${path.basename(setup)}`);
